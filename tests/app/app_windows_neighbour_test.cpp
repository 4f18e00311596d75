#include "app/app_windows_neighbour.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/channel_analyser_set.h"
#include "app/controls/piano_dlg.h"
#include "app/generator_matrix_install.h"
#include "engine/engine_generator_matrix_link.h"
#include "generator/generator_matrix.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "noise_reports/station_dialog_templates.h"
#include "noise_reports/station_server_dlg.h"
#include "noise_reports/view_ta_laerm.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/debug_output.h"
#include "platform/system/messages.h"
#include "remote/audio_pipe_server.h"
#include "tests/app/setup_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

TEST(AppWindowsNeighbour, TheSignalStatisticsWindowGetsTheStationSettingsAndTheChannelAnalysers) {
    ScopedConfigHome home;
    TA_Laerm_Server_settings settings;
    settings.m_autologFileName = "/tmp/station_autolog";
    settings.m_stationComment = "Nord";
    std::unique_ptr<CChannelAnalyserSet> analysers = std::make_unique<CChannelAnalyserSet>();
    CAppWindowsNeighbour windows(settings, analysers);
    CWnd* w = windows.CreateOwnedWindow(VIEW_WND_SIGNAL_STATISTICS, nullptr);
    auto* station = dynamic_cast<CViewTA_Laerm*>(w);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->IsWindowVisible());
    EXPECT_EQ(station->GetSettings().m_stationComment, "Nord");
    EXPECT_EQ(station->m_bandFileName, "/tmp/station_autolog_RTA");
    EXPECT_EQ(station->m_pAnalyser[0], analysers->Analyser(0));
    EXPECT_EQ(station->m_pAnalyser[63], analysers->Analyser(63));
    station->m_dataId = 5;
    station->addToHistogram(94.0);
    windows.ResetSignalStatistics(station);
    EXPECT_EQ(station->m_dataId, 0);
    EXPECT_EQ(station->m_histogramTotal, 0);
    station->DestroyWindow();
    delete station;
    // Windows of other kinds are the views' own.
    EXPECT_EQ(windows.CreateOwnedWindow(VIEW_WND_ROOM, nullptr), nullptr);
}

TEST(AppWindowsNeighbour, ThePianoWindowIsMadeHiddenAndTakesTheDisplayRangeOfThePhonetogram) {
    ScopedConfigHome home;
    TA_Laerm_Server_settings settings;
    std::unique_ptr<CChannelAnalyserSet> analysers;
    CAppWindowsNeighbour windows(settings, analysers);
    std::unique_ptr<CWnd> made(windows.CreateOwnedWindow(VIEW_WND_PIANO, nullptr));
    auto* piano = dynamic_cast<CPianoDlg*>(made.get());
    ASSERT_NE(piano, nullptr);
    EXPECT_TRUE(piano->GetSafeHwnd() != nullptr);
    EXPECT_FALSE(piano->IsWindowVisible());
    EXPECT_EQ(piano->m_noteMessage, 0u); // a view's piano only marks keys
    // 110 Hz lies below the 48 keys from middle C ...
    windows.ShowPianoFrequency(piano, 110.0);
    EXPECT_EQ(piano->m_keyboard.m_marked, -1);
    // ... and is the A two octaves below it on the phonetogram's 60 keys.
    windows.SetPianoDisplay(piano, -2, 0, 59);
    EXPECT_EQ(piano->m_octaveShift, -2);
    EXPECT_EQ(piano->m_firstNote, 0);
    EXPECT_EQ(piano->m_lastNote, 59);
    windows.ShowPianoFrequency(piano, 110.0);
    EXPECT_EQ(piano->m_keyboard.m_marked, 9);
    // Other windows are left alone.
    CWnd other;
    windows.SetPianoDisplay(&other, 1, 2, 3);
    windows.ShowPianoFrequency(&other, 440.0);
    piano->DestroyWindow();
}

TEST(AppWindowsNeighbour, TheServerStressWindowIsMadeHiddenOnTheProgramsPipeServerAndClient) {
    ScopedConfigHome home;
    TA_Laerm_Server_settings settings;
    std::unique_ptr<CChannelAnalyserSet> analysers;
    CAppWindowsNeighbour windows(settings, analysers);
    CAudioPipe_server server;
    windows.SetPipeSources([&server] { return &server; }, [] { return nullptr; });
    std::unique_ptr<CWnd> made(windows.CreateOwnedWindow(VIEW_WND_SERVER_STRESS, nullptr));
    auto* stress = dynamic_cast<CServerStressOptionsDlg*>(made.get());
    ASSERT_NE(stress, nullptr);
    EXPECT_FALSE(stress->IsWindowVisible());
    stress->RefreshCounters();
    CString text;
    stress->GetDlgItemText(IDC_SS_SERVER_CONNECTED, text);
    EXPECT_EQ(text, "0"); // the closed server's transport is not connected
    stress->GetDlgItemText(IDC_SS_CLIENT_CONNECTED, text);
    EXPECT_EQ(text, "--");
    // A window that outlives the program's sources asks nothing of them any more.
    windows.SetPipeSources(nullptr, nullptr);
    stress->RefreshCounters();
    stress->GetDlgItemText(IDC_SS_SERVER_CONNECTED, text);
    EXPECT_EQ(text, "--");
    stress->DestroyWindow();

    // Without a timer there is no window, and the view goes on without one.
    CapturedMessageBoxes boxes;
    SetTimersUnavailable(true);
    EXPECT_EQ(windows.CreateOwnedWindow(VIEW_WND_SERVER_STRESS, nullptr), nullptr);
    SetTimersUnavailable(false);
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(AppWindowsNeighbour, TheSignalStatisticsWindowGoesToTheRememberedPositionWhenItsXIsNotNegative) {
    ScopedConfigHome home;
    TA_Laerm_Server_settings settings;
    std::unique_ptr<CChannelAnalyserSet> analysers;
    CAppWindowsNeighbour windows(settings, analysers);
    auto made = [&windows] {
        return std::unique_ptr<CViewTA_Laerm>(
            dynamic_cast<CViewTA_Laerm*>(windows.CreateOwnedWindow(VIEW_WND_SIGNAL_STATISTICS, nullptr)));
    };
    std::unique_ptr<CViewTA_Laerm> plain = made();
    ASSERT_NE(plain, nullptr);
    CRect where;
    plain->GetWindowRect(&where);
    plain->DestroyWindow();

    CListLayout remembered;
    windows.m_pStationPosition = &remembered;
    struct Case {
        int left, top;
        bool moved;
    };
    for (const Case& c : {Case{where.left + 37, where.top + 21, true}, Case{0, 0, true}, Case{-1, 300, false},
                          Case{-200, 5, false}}) {
        remembered.left = c.left;
        remembered.top = c.top;
        std::unique_ptr<CViewTA_Laerm> w = made();
        ASSERT_NE(w, nullptr);
        CRect r;
        w->GetWindowRect(&r);
        EXPECT_EQ(r.left, c.moved ? c.left : where.left) << c.left;
        EXPECT_EQ(r.top, c.moved ? c.top : where.top) << c.left;
        EXPECT_EQ(r.Width(), where.Width()) << "the size is kept";
        EXPECT_EQ(r.Height(), where.Height());
        EXPECT_TRUE(w->IsWindowVisible());
        w->DestroyWindow();
    }
}

TEST(AppWindowsNeighbour, TheViewsHandOverReachesTheWindowsAnalyserTableAndChannel) {
    ScopedConfigHome home;
    TA_Laerm_Server_settings settings;
    std::unique_ptr<CChannelAnalyserSet> analysers = std::make_unique<CChannelAnalyserSet>();
    CAppWindowsNeighbour windows(settings, analysers);
    std::unique_ptr<CViewTA_Laerm> station(
        dynamic_cast<CViewTA_Laerm*>(windows.CreateOwnedWindow(VIEW_WND_SIGNAL_STATISTICS, nullptr)));
    ASSERT_NE(station, nullptr);
    windows.SetSignalStatisticsAnalyser(station.get(), 2, analysers->Analyser(7));
    windows.SetSignalStatisticsAnalyser(station.get(), 3, nullptr);
    EXPECT_EQ(station->m_pAnalyser[2], analysers->Analyser(7));
    EXPECT_EQ(station->m_pAnalyser[3], nullptr) << "a channel without an analyser";
    EXPECT_EQ(station->m_pAnalyser[4], analysers->Analyser(4)) << "channels not handed over stay";
    windows.SetSignalStatisticsChannel(station.get(), 2);
    EXPECT_EQ(station->m_nChannel, 2);
    EXPECT_EQ(station->channelAnalyser(), analysers->Analyser(7));
    // Outside the table nothing changes.
    for (int bad : {-1, CViewTA_Laerm::kChannels}) {
        windows.SetSignalStatisticsAnalyser(station.get(), bad, analysers->Analyser(0));
        windows.SetSignalStatisticsChannel(station.get(), bad);
        EXPECT_EQ(station->m_nChannel, 2);
    }
    // Another kind of window is left alone.
    CWnd other;
    windows.SetSignalStatisticsChannel(&other, 1);
    windows.SetSignalStatisticsAnalyser(&other, 1, analysers->Analyser(1));
    station->DestroyWindow();
}

// The station's server settings as the views' command opens them, with the debug output on: neither the
// stored nor a typed upload password reaches the debug output or a message, and the file that keeps it
// is the user's alone.
TEST(AppWindowsNeighbour, TheStationPasswordStaysOutOfTheDebugOutputAndTheMessages) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("QVX_DEBUG", "1", 1);
    const auto run = [] {
        ScopedConfigHome home;
        TempDir root;
        ScopedFolderTreeRoot tree(root.path());
        const CString file = CStationServerDlg::SettingsFile();
        std::filesystem::create_directories(std::filesystem::path(file.GetString()).parent_path());
        TA_Laerm_Server_settings stored;
        stored.m_ftpPassword = "Stored-Pw-81";
        stored.m_ftpUser = "station";
        stored.save(file, "");
        TA_Laerm_Server_settings settings;
        std::unique_ptr<CChannelAnalyserSet> analysers;
        CAppWindowsNeighbour windows(settings, analysers);
        CapturedMessageBoxes boxes;
        ClearDialogScripts();
        bool shownStored = false;
        PushDialogScript([&](CDialog& d) {
            CString typed;
            d.GetDlgItemText(IDC_SRV_FTP_PASSWORD, typed);
            shownStored = typed == "Stored-Pw-81";
            TypeDlgItemText(d, IDC_SRV_FTP_PASSWORD, "Typed-Pw-82");
            TypeDlgItemText(d, IDC_SRV_WEB_INTERVAL, "not a number");
            ClickDlgButton(d, IDOK); // refused with a message, the dialog stays
            TypeDlgItemText(d, IDC_SRV_WEB_INTERVAL, "30");
            TypeDlgItemText(d, IDC_SRV_STATION, "Nord");
            ClickDlgButton(d, IDC_SRV_TEST_MAIL);
            ClickDlgButton(d, IDOK);
        });
        windows.OpenStationServerSettings(nullptr);
        bool clean = !boxes.texts.empty();
        for (const std::string& text : boxes.texts)
            clean = clean && text.find("Pw-8") == std::string::npos;
        TA_Laerm_Server_settings back;
        back.load(file, "");
        struct stat st {};
        const bool ownerOnly = stat(file.GetString(), &st) == 0 && (st.st_mode & 0777) == 0600;
        OutputDebugString("station settings closed\n");
        std::exit(clean && shownStored && ownerOnly && back.m_ftpPassword == "Typed-Pw-82" ? 0 : 1);
    };
    using testing::AllOf;
    using testing::HasSubstr;
    using testing::Not;
    EXPECT_EXIT(run(), testing::ExitedWithCode(0),
                AllOf(HasSubstr("station settings closed"), Not(HasSubstr("Pw-8"))));
    unsetenv("QVX_DEBUG");
}

// The running program: its views reach the generator matrix that start-up put behind the engine's
// outputs, so the link commands and the tracking level change what is played.
class ProgramGeneratorMatrix : public AppFixture {
protected:
    void TearDown() override {
        CGeneratorMatrix& matrix = GetAppGeneratorMatrix();
        matrix.SetChannel(0, m_savedChannel);
        matrix.m_linkMode = 0;
        AppFixture::TearDown();
    }
    CGenerator_channel_settings m_savedChannel = GetAppGeneratorMatrix().GetChannel(0);
};

TEST_F(ProgramGeneratorMatrix, TheViewsLinkAndTrackingLevelCommandsActOnTheMatrixTheEnginePlaysThrough) {
    SetViewWindowsNeighbour(&app->m_windowsNeighbour); // as start-up does when no test put its own
    CGeneratorMatrix& matrix = GetAppGeneratorMatrix();
    ASSERT_EQ(app->m_windowsNeighbour.GetGeneratorMatrix(), &matrix);
    auto* link = dynamic_cast<CEngineGeneratorMatrixLink*>(engine->m_pGeneratorMatrix);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(&link->Matrix(), &matrix);

    MakeFrame();
    app->OnFileNew();
    CSndView* v = View(0);
    ASSERT_NE(v, nullptr);
    CGenerator_channel_settings ch = matrix.GetChannel(0);
    ch.m_calibrated = 1;
    matrix.SetChannel(0, ch);
    v->SendMessage(WM_COMMAND, 32996); // "Tracking level", the dialog's default 500 mV
    const CGenerator_channel_settings set = matrix.GetChannel(0);
    const double gain = std::pow(10.0, (set.m_scaleDB + matrix.m_masterGainDB + set.m_preScaleDB) / 20.0) *
                        set.m_scale * set.m_preScale;
    EXPECT_NEAR(
        set.m_calibratedTargetValue,
        0.5 / (set.m_calibrationFactor * set.m_calibrationFactor * CGeneratorMatrix::kHalfSineRms * gain),
        1e-9);
    // The engine's output side plays channel 1 towards that target.
    const CEngineGeneratorMatrix::Channel* out = link->GetChannel(0);
    EXPECT_EQ(out->factorsOn, 1);
    EXPECT_DOUBLE_EQ(out->factors[1], set.m_calibratedTargetValue);

    v->SendMessage(WM_COMMAND, 32923); // link by factor
    EXPECT_EQ(matrix.m_linkMode, 1);
    v->SendMessage(WM_COMMAND, 32924); // link by difference
    EXPECT_EQ(matrix.m_linkMode, 2);
    v->SendMessage(WM_COMMAND, 32924);
    EXPECT_EQ(matrix.m_linkMode, 0);
}
