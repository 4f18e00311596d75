// The view's channel processing commands open the application's dialogs: OK writes the engine's
// values, Cancel writes nothing.
#include "app/app_dsp_dialogs.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

#include "app/generator_matrix_install.h"
#include "app/snd_app.h"
#include "app/view_tool_dialogs_link.h"
#include "audio/vst_host.h"
#include "dialogs/calibration_dialog_templates.h"
#include "dialogs/processing_dialog_templates.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/synth.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/sig_gen_commands.h"
#include "generator/windows/sig_gen_dlg.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/control_messages.h"
#include "platform/system/messages.h"
#include "platform/system/window_menu.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_building_neighbour.h"

namespace {

struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    int check = -1;
    BOOL enabled = TRUE;
};

CString Text(CDialog& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

class AppDspDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDialogScripts();
        ClearShownDialogs();
        engine = std::make_unique<CSoundIn>();
        SetSoundIn(engine.get());
        app = std::make_unique<CSndApp>();
        app->m_pipeServerEnabled = 0;
        ASSERT_TRUE(app->InitInstance());
        auto* doc = dynamic_cast<CSndDoc*>(app->GetFirstDocument());
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = pos ? dynamic_cast<CSndView*>(doc->GetNextView(pos)) : nullptr;
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        Shutdown();
        SetSoundIn(nullptr);
    }
    // The application ended as the program ends it: its main frame goes with it.
    void Shutdown() {
        if (!app)
            return;
        app->ExitInstance();
        if (CWnd* main = AfxGetMainWnd()) {
            AfxSetMainWnd(nullptr);
            main->DestroyWindow();
        }
        app.reset();
    }
    UINT LastShown() const {
        const auto shown = ShownDialogs();
        return shown.empty() ? 0 : shown.back().templateId;
    }

    TempDir m_dir{"appdsp-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
    CapturedMessageBoxes boxes;
    std::unique_ptr<CSoundIn> engine;
    std::unique_ptr<CSndApp> app;
    CSndView* view = nullptr;
};

} // namespace

TEST_F(AppDspDialogs, TheApplicationInstallsTheDialogsWhileItExistsAndTheCommandsAreEnabled) {
    EXPECT_EQ(GetViewDspDialogsNeighbour(), &app->m_dspDialogs);
    for (UINT id : {32999u, 32965u, 33251u, 32883u, 32814u, 32818u}) {
        Probe p;
        p.m_nID = id;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        EXPECT_TRUE(p.enabled) << id;
    }
    Shutdown();
    EXPECT_EQ(GetViewDspDialogsNeighbour(), nullptr);
}

TEST_F(AppDspDialogs, DelayShowsTheFirstChannelOneBasedAndOkWritesTheChosenChannel) {
    engine->m_DirectForm[0].m_order = 12;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(Text(d, IDC_DELAY_CHANNEL), "1");
        EXPECT_EQ(Text(d, IDC_DELAY_SAMPLES), "12");
        TypeDlgItemText(d, IDC_DELAY_CHANNEL, "2");
        TypeDlgItemText(d, IDC_DELAY_SAMPLES, "480");
        ClickDlgButton(d, IDC_PROC_ENABLED);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32999);
    EXPECT_EQ(LastShown(), IDD_DELAY);
    EXPECT_EQ(engine->m_DirectForm[1].m_order, 480);
    EXPECT_EQ(engine->m_DirectForm[1].m_enable, 1);
    EXPECT_EQ(engine->m_DirectForm[0].m_order, 12);
}

TEST_F(AppDspDialogs, CancelOfEveryChannelDialogWritesNothing) {
    const struct {
        UINT command;
        UINT dialog;
        int field;
        const char* text;
    } cases[] = {
        {32999, IDD_DELAY, IDC_DELAY_SAMPLES, "77"},       {32965, IDD_HUM_FILTER, IDC_HUM_MAXIMUM, "333"},
        {33251, IDD_CHANNEL_MERGE, IDC_MERGE_BLOCK, "99"}, {32883, IDD_RIAA_FILTER, 0, nullptr},
        {32814, IDD_THIRD_OCTAVE_FILTERBANK, 0, nullptr},  {32818, IDD_THIRD_OCTAVE_FILTERBANK, 0, nullptr}};
    const int order = engine->m_DirectForm[0].m_order;
    const double hum = engine->m_dHumUpperFrequency;
    const int hold = engine->m_DualRange.m_nHold;
    const int riaa = engine->m_RIAA[0].m_section.m_enable;
    const int third = engine->m_bThirdOctaveFilter, octave = engine->m_bOctaveFilter;
    for (const auto& c : cases) {
        PushDialogScript([&](CDialog& d) {
            if (c.text)
                TypeDlgItemText(d, c.field, c.text);
            else
                ClickDlgButton(d, IDC_PROC_ENABLED);
            ClickDlgButton(d, IDCANCEL);
        });
        view->SendMessage(WM_COMMAND, c.command);
        EXPECT_EQ(LastShown(), c.dialog) << c.command;
    }
    EXPECT_EQ(engine->m_DirectForm[0].m_order, order);
    EXPECT_DOUBLE_EQ(engine->m_dHumUpperFrequency, hum);
    EXPECT_EQ(engine->m_DualRange.m_nHold, hold);
    EXPECT_EQ(engine->m_RIAA[0].m_section.m_enable, riaa);
    EXPECT_EQ(engine->m_bThirdOctaveFilter, third);
    EXPECT_EQ(engine->m_bOctaveFilter, octave);
}

TEST_F(AppDspDialogs, HumMergeAndRiaaOkWriteTheEngine) {
    engine->m_nSampleRate = 48000;
    engine->fft_size = 65536; // fine enough: no advice
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_HUM_ENABLED);
        TypeDlgItemText(d, IDC_HUM_BASE, "60");
        TypeDlgItemText(d, IDC_HUM_MAXIMUM, "720");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32965);
    EXPECT_EQ(engine->m_bHumRemoval, 1);
    EXPECT_DOUBLE_EQ(engine->m_dHumFundamental, 60.0);
    EXPECT_DOUBLE_EQ(engine->m_dHumUpperFrequency, 720.0);

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MERGE_THRESHOLD, "-6");
        TypeDlgItemText(d, IDC_MERGE_BLOCK, "64");
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 33251);
    EXPECT_DOUBLE_EQ(engine->m_DualRange.m_dThreshold, -6.0);
    EXPECT_EQ(engine->m_DualRange.m_nHold, 64);

    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_PROC_ENABLED);
        ClickDlgButton(d, IDC_RIAA_INVERSE);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32883);
    for (const CRIAAfilter& riaa : engine->m_RIAA) {
        EXPECT_EQ(riaa.m_section.m_enable, 1);
        EXPECT_EQ(riaa.m_section.m_inverse, 1);
    }
}

TEST_F(AppDspDialogs, BandFilterListsTheEnginesCentresOfTheKindAndOkWritesTheChosenBand) {
    engine->m_nThirdOctaveTable = 3;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FB_BAND, CB_GETCOUNT, 0, 0), 40);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FB_BAND, CB_GETCURSEL, 0, 0), 3);
        SelectDlgItem(d, IDC_FB_BAND, 17);
        ClickDlgButton(d, IDC_PROC_ENABLED);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32814);
    EXPECT_EQ(engine->m_nThirdOctaveTable, 17);
    EXPECT_EQ(engine->m_bThirdOctaveFilter, 1);
    EXPECT_EQ(engine->m_bOctaveFilter, 0);

    engine->m_nOctaveTable = 2;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_FB_BAND, CB_GETCOUNT, 0, 0), 8);
        SelectDlgItem(d, IDC_FB_BAND, 6);
        ClickDlgButton(d, IDOK);
    });
    view->SendMessage(WM_COMMAND, 32818);
    EXPECT_EQ(engine->m_nOctaveTable, 6);
    EXPECT_EQ(engine->m_nThirdOctaveTable, 17);
}

TEST_F(AppDspDialogs, TheApplicationInstallsTheBuildingAcousticsCommandsWhileItExists) {
    EXPECT_NE(GetViewBuildingNeighbour(), nullptr);
    for (UINT id : {33205u, 33204u, 33282u, 33155u, 33151u, 33168u}) {
        Probe p;
        p.m_nID = id;
        p.enabled = FALSE;
        view->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        EXPECT_NE(p.enabled, FALSE) << id;
    }
    Shutdown();
    EXPECT_EQ(GetViewBuildingNeighbour(), nullptr);
}

TEST_F(AppDspDialogs, LevelWindowsCalButtonRunsTheElectricalCalibrationOfTheOutputChannel) {
    CGeneratorMatrix& matrix = GetAppGeneratorMatrix();
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channel[0].m_calibrated = 0;
    }
    matrix.m_meters[0].m_dRms = 0.5; // the output measures 0.5 uncalibrated
    view->SendMessage(WM_COMMAND, CSndView::kGeneratorLevelCommand, 0);
    auto* link = dynamic_cast<CViewToolDialogsLink*>(GetViewToolDialogsNeighbour());
    ASSERT_NE(link, nullptr);
    CGeneratorLevelDlg* level = link->Generator().GetLevelWindow();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->GetDlgItem(IDC_ROW_CAL)->IsWindowEnabled());

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_CAL_REFERENCE, "2"); // the voltmeter reads 2 V RMS
        ClickDlgButton(d, IDOK);
    });
    ClickDlgButton(*level, IDC_ROW_CAL);
    EXPECT_EQ(LastShown(), IDD_ELECTRICAL_CALIBRATION);
    const CGenerator_channel_settings ch = matrix.GetChannel(0);
    EXPECT_EQ(ch.m_calibrated, 1);
    EXPECT_NEAR(ch.m_calibrationFactor, 4.0, 1e-12); // 2 V / 0.5
    EXPECT_NEAR(ch.m_calibratedTargetValue, 0.25, 1e-12);
    EXPECT_NEAR(ch.m_calibrationReference, 2.0, 1e-12);
    link->CloseLevelWindow();
    matrix.m_meters[0].m_dRms = 0.0;
}

// "ASIO Generator #3" shows the panel of the engine's third synthesizer; what is typed there plays.
TEST_F(AppDspDialogs, AGeneratorMenuItemShowsThePanelOfItsSynthesizer) {
    for (CEngineGeneratorWindow* window : engine->m_pSigGenDlg)
        ASSERT_NE(window, nullptr);
    view->SendMessage(WM_COMMAND, 33019, 0);
    CEngineGeneratorWindow* third = engine->m_pSigGenDlg[2];
    HWND hWnd = third->GetWindowHandle();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    CString title;
    CWnd::FromHandle(hWnd)->GetWindowText(title);
    EXPECT_EQ(title, "ASIO Generator #3");
    // The others are not shown.
    for (int i : {0, 1, 3, 10, 11})
        EXPECT_FALSE(IsWindowVisible(engine->m_pSigGenDlg[i]->GetWindowHandle())) << i;
    auto* panel = dynamic_cast<CSigGenDlg*>(CWnd::FromHandle(hWnd));
    ASSERT_NE(panel, nullptr);
    // Its menu bar is the panel's menu, with the filter designer, RIAA and VST items.
    ASSERT_EQ(::GetMenu(hWnd), panel->GetPanelMenu().GetSafeHmenu());
    CMenu* bar = CMenu::FromHandle(::GetMenu(hWnd));
    for (UINT id : {ID_SIGGEN_FREE_FILTER, ID_SIGGEN_RIAA, ID_SIGGEN_VST})
        EXPECT_NE(bar->GetMenuState(id, MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
    panel->SetDlgItemText(panel->Controls().frequencyEdit, "1234");
    panel->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_DOUBLE_EQ(engine->m_pSynth[2]->m_settings.m_frequency, 1234.0);
    EXPECT_NE(engine->m_pSynth[1]->m_settings.m_frequency, 1234.0);
    // A change the engine makes from a measurement run's thread reaches the panel through its queue.
    {
        auto lock = engine->m_pSynth[2]->Lock();
        engine->m_pSynth[2]->m_settings.m_frequency = 567.0;
    }
    std::thread([&] { third->UpdateControls(1); }).join();
    MSG m;
    while (PeekMessage(&m, hWnd, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    CString shown;
    panel->GetDlgItemText(panel->Controls().frequencyEdit, shown);
    EXPECT_EQ(atof(shown.GetString()), 567.0) << shown.GetString();
    // Linked to the first generator by factor, the panel shows the frequency the matrix gives its
    // synthesizer: 567 x 2000 / 1000.
    CGeneratorMatrix& matrix = GetAppGeneratorMatrix();
    auto setFrequency = [&](int g, double f) {
        auto lock = engine->m_pSynth[g]->Lock();
        engine->m_pSynth[g]->m_settings.m_frequency = f;
    };
    setFrequency(0, 1000.0);
    matrix.m_linkMode = 1;
    matrix.SetMaster(0);
    setFrequency(0, 2000.0);
    matrix.TrackMaster();
    matrix.m_linkMode = 0;
    panel->GetDlgItemText(panel->Controls().frequencyEdit, shown);
    EXPECT_EQ(atof(shown.GetString()), 1134.0) << shown.GetString();
    view->SendMessage(WM_COMMAND, 33027, 0);
    CWnd::FromHandle(engine->m_pSigGenDlg[10]->GetWindowHandle())->GetWindowText(title);
    EXPECT_EQ(title, "Test signal");
}

TEST_F(AppDspDialogs, TheGeneratorWindowsFilterRiaaAndVstItemsAreEnabledAndVstOpensTheHost) {
    CSynth synth;
    CSigGenDlg panel(nullptr);
    panel.m_pSynth = &synth;
    ASSERT_TRUE(panel.CreatePanel());
    CMenu& menu = panel.GetPanelMenu();
    for (UINT id : {ID_SIGGEN_FREE_FILTER, ID_SIGGEN_RIAA, ID_SIGGEN_VST})
        EXPECT_EQ(menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    panel.SendMessage(WM_COMMAND, ID_SIGGEN_VST, 0);
    EXPECT_EQ(LastShown(), CVSTHost::IDD);
    panel.DestroyWindow();
}
