// The speech-intelligibility windows and the STIPA analyser that the room-acoustics start-up installs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/room_value_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/sti_analyzer.h"
#include "room/sti_noise_dlg.h"
#include "room/sti_results_dlg.h"
#include "room/stipa_analyzer.h"
#include "room/stipa_install.h"
#include "room/windows/room_windows_install.h"
#include "room/windows/speech_windows.h"
#include "tests/support/config_home_test.h"
#include "tests/view/live_view_fixture.h"
#include "view/snd_view.h"
#include "view/stipa_results_dlg.h"
#include "view/view_speech_neighbour.h"

namespace {

// Gives each test an engine of its own by swapping the global sound input, and puts the previous
// one back afterwards.
class SpeechWindows : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        m_old = GetSoundIn();
        m_engine = std::make_unique<CSoundIn>();
        SetSoundIn(m_engine.get());
    }
    void TearDown() override {
        // This has to run while m_engine is still installed and alive, because the removal also
        // clears the engine's m_pSTIPA. Only then is the old engine put back, and m_engine is
        // destroyed last, so the global never points at a dead object.
        RemoveRoomWindows();
        SetSoundIn(m_old);
        m_engine.reset();
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    CSoundIn* m_old = nullptr;
    std::unique_ptr<CSoundIn> m_engine;
};

} // namespace

TEST_F(SpeechWindows, StartUpGivesTheEngineItsAnalyserAndTheViewsTheSystemsTable) {
    EXPECT_EQ(m_engine->m_pSTIPA, nullptr);
    InstallRoomWindows();
    EXPECT_EQ(m_engine->m_pSTIPA, &GetSTIPAAnalyzer());
    ASSERT_NE(GetViewSpeechNeighbour(), nullptr);
    // The addresses are compared, not the contents: the views read the analyser's own table rather
    // than a copy. After the removal they must be back on a different one.
    EXPECT_EQ(&CSndView::GetSTISnrTable(), &GetSTIPAAnalyzer().m_snr);
    RemoveRoomWindows();
    EXPECT_EQ(m_engine->m_pSTIPA, nullptr);
    EXPECT_EQ(GetViewSpeechNeighbour(), nullptr);
    EXPECT_NE(&CSndView::GetSTISnrTable(), &GetSTIPAAnalyzer().m_snr);
}

TEST_F(SpeechWindows, TheEnginesEntriesReachTheAnalysis) {
    // Both references name the same object. Calling through the engine's type and reading the
    // results through the analyser's type shows that the calls arrive in the derived class.
    CEngineSTIPAAnalyser& engineSide = GetSTIPAAnalyzer();
    CSTIPAanalyzer& a = GetSTIPAAnalyzer();
    a.m_dSampleRate = 48000;
    a.m_bRun = 1;
    engineSide.SetMethod(1);
    EXPECT_EQ(a.m_nMethod, 1);
    // At 48000 Hz a decimation of 400 leaves 120 values per second.
    EXPECT_EQ(a.GetDecimation(), 400);
    std::vector<float> x(1000, 0.1f);
    engineSide.Process(x.data(), 1000);
    EXPECT_EQ(a.m_nTotal, 1000);
    engineSide.Evaluate(); // a new measurement with the settings as they are
    EXPECT_EQ(a.m_nTotal, 0);
    EXPECT_EQ(a.m_dSTI2, -1.0);
    EXPECT_EQ(CSTIPAanalyzer::GetRatingText(0.5), "fair");
    EXPECT_EQ(CSTIPAanalyzer::GetCategoryText(0.5), "G");
    // The analyser is shared by the whole program and outlives the test, so a run flag left at 1
    // would carry over into later tests.
    a.m_bRun = 0;
}

TEST_F(SpeechWindows, NoiseTableEditsTheViewsTextsOnlyOnOK) {
    CString texts[7] = {"--", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0"};
    PushDialogScript([](CDialog& d) {
        auto& n = static_cast<CSTINoiseDlg&>(d);
        // The cells are shifted by one against the texts: texts[1] shows up in m_cells[2]. The
        // edit below returns to texts[1] exactly as typed, decimal comma included.
        EXPECT_EQ(n.m_cells[2], "1.0");
        n.m_cells[2] = "0,5";
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(CSpeechWindows::EditNoiseTexts(nullptr, texts));
    EXPECT_EQ(texts[1], "0,5");
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_FALSE(CSpeechWindows::EditNoiseTexts(nullptr, texts));
}

namespace {

std::string ItemText(CDialog& d, int id) {
    CString text;
    d.GetDlgItemText(id, text);
    return text.GetString();
}

// A view whose engine holds an analyser that has counted samples, with the speech windows installed.
class BackgroundNoise : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        analyzer.m_dSampleRate = 48000;
        engine.m_pSTIPA = &analyzer;
        engine.m_pSTIPA->m_nNoiseMode = 0;
        engine.m_pSTIPA->m_strNoiseFile = "/old/noise.wav";
        engine.m_pSTIPA->m_dNoiseLevel = -20.0;
        // The analyser and the neighbour are both in place before NewDocument creates the view, so
        // the view can find them from its first moment.
        SetViewSpeechNeighbour(&speech);
        NewDocument(1);
        view = ViewOf(0);
        std::vector<float> x(1000, 0.1f);
        // Feeds 1000 samples, so that a test can tell an analysis that was restarted (m_nTotal is
        // 0) from one that was left alone (still 1000).
        analyzer.m_bRun = 1;
        analyzer.ProcessBlock(x.data(), 1000);
        analyzer.m_bRun = 0;
        ASSERT_EQ(analyzer.m_nTotal, 1000);
    }
    void TearDown() override {
        ClearDialogScripts();
        SetFileDialogResponder(nullptr);
        SetViewSpeechNeighbour(nullptr);
        live_view::Fixture::TearDown();
        // The analyser is a member of this fixture and dies with it, so the engine must not keep
        // its address. It is cleared only after the base has shut down, which leaves the pointer
        // valid for as long as views may use it.
        engine.m_pSTIPA = nullptr;
    }
    // The script of the dialog: notes what it showed, then chooses a file, types a level and checks
    // "Aktiv" before the button.
    void Script(int button) {
        // The script is only queued here and runs once a dialog opens. What it sees goes into
        // members, so the test can check it after the dialog has closed.
        PushDialogScript([this, button](CDialog& d) {
            shownFile = ItemText(d, IDC_BGN_FILE);
            shownLevel = ItemText(d, IDC_BGN_LEVEL);
            shownActive = d.IsDlgButtonChecked(IDC_BGN_ACTIVE);
            // The level is typed before the file is chosen, so the check after the choice proves
            // that choosing does not put the stored -20 back into the field.
            TypeDlgItemText(d, IDC_BGN_LEVEL, "-12.5");
            ClickDlgButton(d, IDC_BGN_ACTIVE);
            ClickDlgButton(d, IDC_BGN_CHOOSE);
            EXPECT_EQ(ItemText(d, IDC_BGN_FILE), "/new/babble.wav");
            EXPECT_EQ(ItemText(d, IDC_BGN_LEVEL), "-12.5"); // kept
            ClickDlgButton(d, button);
        });
        SetFileDialogResponder([](const FileDialogRequest&) {
            FileDialogAnswer a;
            a.ok = true;
            a.path = "/new/babble.wav";
            return a;
        });
    }

    CSTIPAanalyzer analyzer;
    CSpeechWindows speech;
    CSndView* view = nullptr;
    std::string shownFile, shownLevel;
    // 9 is no valid button state (those are 0, 1 and 2), so a script that never ran cannot pass
    // for an unchecked box.
    UINT shownActive = 9;
};

} // namespace

TEST_F(BackgroundNoise, OkStoresTheThreeSettingsIntoTheAnalysisAndStartsItAnew) {
    Script(IDOK);
    // SendMessage returns only when the command has been handled, so the modal dialog has come and
    // gone and its script is used up by the next line.
    view->SendMessage(WM_COMMAND, 33078);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(shownFile, "/old/noise.wav");
    // Compared as a number, so the test does not depend on how many decimals the dialog shows.
    EXPECT_EQ(std::atof(shownLevel.c_str()), -20.0);
    EXPECT_EQ(shownActive, 0u);
    // The box was shown unchecked and the script clicked it once, hence 1.
    EXPECT_EQ(analyzer.m_nNoiseMode, 1);
    EXPECT_EQ(std::string(analyzer.m_strNoiseFile.GetString()), "/new/babble.wav");
    EXPECT_DOUBLE_EQ(analyzer.m_dNoiseLevel, -12.5);
    EXPECT_EQ(analyzer.m_nTotal, 0); // evaluated again from the start
}

TEST_F(BackgroundNoise, CancelKeepsTheSettingsAndTheRunningAnalysis) {
    Script(IDCANCEL);
    view->SendMessage(WM_COMMAND, 33078);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(analyzer.m_nNoiseMode, 0);
    EXPECT_EQ(std::string(analyzer.m_strNoiseFile.GetString()), "/old/noise.wav");
    EXPECT_DOUBLE_EQ(analyzer.m_dNoiseLevel, -20.0);
    EXPECT_EQ(analyzer.m_nTotal, 1000);
}

TEST_F(BackgroundNoise, LevelOutsideTheRangeKeepsTheDialogOpen) {
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_BGN_LEVEL, "250");
        // A refused OK leaves the modal dialog running, so the script has to cancel it itself or
        // the command would not return.
        ClickDlgButton(d, IDOK);
        EXPECT_NE(d.GetSafeHwnd(), nullptr); // refused: still open, then cancelled
        ClickDlgButton(d, IDCANCEL);
    });
    view->SendMessage(WM_COMMAND, 33078);
    EXPECT_DOUBLE_EQ(analyzer.m_dNoiseLevel, -20.0);
    EXPECT_FALSE(boxes.empty()); // the range message
}

TEST_F(BackgroundNoise, TheStipaWindowsWavButtonOpensTheDialogOnTheNextRefresh) {
    auto* wnd = dynamic_cast<CSTIPAResultsDlg*>(view->GetOwnedWindow(VIEW_WND_STIPA));
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(wnd->GetSafeHwnd(), nullptr);
    Script(IDOK);
    // The click only leaves a request in the window. The dialog opens with the refresh that
    // follows, which also sets m_bNoiseRequest back to 0 so that later refreshes do not open it
    // again.
    ClickDlgButton(*wnd, CSTIPAResultsDlg::IDC_WAV);
    view->UpdateStipaWindow();
    Pump();
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(std::string(analyzer.m_strNoiseFile.GetString()), "/new/babble.wav");
    EXPECT_EQ(analyzer.m_nNoiseMode, 1);
    EXPECT_EQ(wnd->m_bNoiseRequest, 0);
}
