// The view's tool and service commands: owned windows shown from any view, the service-menu rule, the
// generator link ratio, the smoothing box, the waterfall and program wrappers, and the dialogs of the
// engine's analysers and of the neighbouring subsystems.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/vst_host.h"
#include "dialogs/display_dialog_templates.h"
#include "dialogs/settings_dialog_templates.h"
#include "dialogs/shell_dialog_templates.h"
#include "engine/engine_waterfall_window.h"
#include "generator/generator_matrix.h"
#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

using Tools = live_view::Fixture;

// Answers the service-menu question from a plain member, so one test can flip the rule between two
// updates while the same neighbour stays registered.
class ServiceApp : public live_view::TestApp {
public:
    bool GetServiceMenuFlag() override { return service; }
    bool service = false;
};

// Records what an update handler decided. The start value -1 is neither answer, so a command whose
// handler never calls Enable is told apart from one that is disabled (0).
struct Probe : CCmdUI {
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    int enabled = -1;
};

} // namespace

TEST_F(Tools, PerformanceMonitorOfViewZeroIsShownFromViewOne) {
    NewDocument(2);
    CSndView* v0 = ViewOf(0);
    CSndView* v1 = ViewOf(1);
    ASSERT_NE(v1, nullptr);
    auto* monitor = new live_view::NotingWnd;
    ASSERT_TRUE(monitor->CreateEx(0, nullptr, "monitor", WS_OVERLAPPED, 10, 10, 200, 100, nullptr, nullptr));
    // Creating the view may already have filled this slot, so the old window is deleted before its
    // pointer is overwritten. Deleting a null slot does no harm.
    delete v0->m_pOwned[VIEW_WND_PERFORMANCE];
    v0->m_pOwned[VIEW_WND_PERFORMANCE] = monitor; // the view owns it from now on
    delete v1->m_pOwned[VIEW_WND_PERFORMANCE];
    // With its own slot empty, view one has no monitor to show, so the window that becomes visible
    // below must be the one held by view zero.
    v1->m_pOwned[VIEW_WND_PERFORMANCE] = nullptr;
    v1->SendMessage(WM_COMMAND, 33220);
    EXPECT_TRUE(monitor->IsWindowVisible());
    Probe probe;
    probe.m_nID = 33220;
    v1->OnCmdMsg(33220, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_EQ(probe.enabled, 1);
}

TEST_F(Tools, ServiceCommandsFollowTheServiceMenuFlag) {
    ServiceApp service;
    // Registered before the document is made, so the view meets this neighbour from its creation
    // on.
    SetViewAppNeighbour(&service);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    for (bool on : {false, true}) {
        service.service = on;
        for (UINT id : {33223u, 33130u, 33133u, 33225u}) {
            // A fresh probe for each id and flag value starts at -1 again, so an answer left over
            // from the previous pass cannot satisfy the check.
            Probe probe;
            probe.m_nID = id;
            v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
            EXPECT_EQ(probe.enabled, on ? 1 : 0) << id;
        }
    }
    Probe upload;
    upload.m_nID = 33128;
    v->OnCmdMsg(33128, CN_UPDATE_COMMAND_UI, &upload, nullptr);
    EXPECT_EQ(upload.enabled, 1);
    // The local application dies at the end of the test, before the fixture's teardown. Putting
    // the fixture's own one back keeps the view from being left with a pointer to a dead object.
    SetViewAppNeighbour(&app);
}

TEST_F(Tools, SmoothingBoxAndLinkRatio) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_bSmoothing = 0;
    engine.m_dSmoothingOctaves = 6.0;
    v->ApplySmoothingChoice("other"); // on with the last width
    EXPECT_EQ(engine.m_bSmoothing, 1);
    EXPECT_EQ(engine.m_dSmoothingOctaves, 6.0);
    // The entry's divisor is what gets stored: "1/24" becomes 24.0, not 0.0417.
    v->ApplySmoothingChoice("1/24");
    EXPECT_EQ(engine.m_dSmoothingOctaves, 24.0);
    // Switching off clears the flag alone. The width stays at 24.0, which is what lets "other"
    // come back later with the last width.
    v->ApplySmoothingChoice("off");
    EXPECT_EQ(engine.m_bSmoothing, 0);
    EXPECT_EQ(engine.m_dSmoothingOctaves, 24.0);
    v->ApplySmoothingChoice("1/7"); // no entry: nothing
    EXPECT_EQ(engine.m_bSmoothing, 0);

    // The message carries the ratio as two integers, wParam divided by lParam: 3 and 4 give 0.75.
    EXPECT_EQ(v->SendMessage(0x40B, 3, 4), 0);
    EXPECT_DOUBLE_EQ(v->m_dGeneratorLinkRatio, 0.75);
    v->SendMessage(0x40B, 3, 0); // no ratio without a divisor
    EXPECT_DOUBLE_EQ(v->m_dGeneratorLinkRatio, 0.75);
}

TEST_F(Tools, PageSetupStoresTheTextsAndTitlesTheFrame) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The script is queued before the command because the dialog runs inside SendMessage. It has
    // to end the dialog itself, here with OK, or the call would not come back with a result.
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_PAGE_TITLE, "Hall A");
        TypeDlgItemText(dlg, IDC_PAGE_ANNOTATION, "row 12");
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 57605);
    EXPECT_EQ(v->m_pSettings->windowTitle, "Hall A");
    EXPECT_EQ(v->m_pSettings->printAnnotation, "row 12");
    CString caption;
    v->GetParentFrame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Hall A");
    // The title is typed before Cancel, so the check below shows that the edited text is dropped
    // and not merely that nothing was entered.
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_PAGE_TITLE, "other");
        ClickDlgButton(dlg, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 57605);
    EXPECT_EQ(v->m_pSettings->windowTitle, "Hall A");
}

namespace {

// Lends the view a real generator matrix and counts window refreshes, which is how the test tells
// an accepted dialog from a cancelled one.
class MatrixWindows : public live_view::TestWindows {
public:
    CGeneratorMatrix* GetGeneratorMatrix() override { return &matrix; }
    void RefreshGeneratorWindow() override { ++refreshes; }
    CGeneratorMatrix matrix;
    int refreshes = 0;
};

} // namespace

TEST_F(Tools, TrackingLevelSetsTheCalibratedOutputsAndLinksToggle) {
    MatrixWindows generators;
    SetViewWindowsNeighbour(&generators);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CGenerator_channel_settings ch = generators.matrix.GetChannel(0);
    // The channel settings are fetched by value, changed and written back with SetChannel. The
    // calibrated mark matters because the tracking level is meant for calibrated outputs.
    ch.m_calibrated = 1;
    generators.matrix.SetChannel(0, ch);
    v->SendMessage(WM_COMMAND, 32996); // the dialog's default 500 mV
    // 500 mV is 0.5 V. It is divided by the half-sine RMS constant and by the master gain as a
    // linear factor: at 0 dB the factor is 1, at -20 dB it is 0.1 and the target grows tenfold.
    // The gain is read from the matrix, so the expectation follows its default.
    const double expected = 0.5 / (CGeneratorMatrix::kHalfSineRms * std::pow(10.0, generators.matrix.m_masterGainDB / 20.0));
    EXPECT_NEAR(generators.matrix.GetChannel(0).m_calibratedTargetValue, expected, 1e-9);
    EXPECT_EQ(generators.refreshes, 1);
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDCANCEL); });
    v->SendMessage(WM_COMMAND, 32996);
    // Still 1: the cancelled run must not refresh the generator window a second time.
    EXPECT_EQ(generators.refreshes, 1);

    // The two link commands share one mode. The first sets 1, the second replaces it with 2
    // without an unlink between them, and repeating the second goes back to 0.
    v->SendMessage(WM_COMMAND, 32923);
    EXPECT_EQ(generators.matrix.m_linkMode, 1);
    v->SendMessage(WM_COMMAND, 32924);
    EXPECT_EQ(generators.matrix.m_linkMode, 2);
    v->SendMessage(WM_COMMAND, 32924);
    EXPECT_EQ(generators.matrix.m_linkMode, 0);
    SetViewWindowsNeighbour(&windows);
}

// --- the smoothing box's update, the waterfall and program wrappers, the analysers' and the neighbours'
// dialogs

namespace {

// Supplies a real smoothing combo box and counts restart requests. The box is filled in a fixed
// order without a sort style, so "off" is entry 0, "1/3" entry 2 and "other" entry 8; the tests
// compare against these positions, and inserting a text shifts them.
class BoxApp : public live_view::TestApp {
public:
    BoxApp() {
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(host.CreateEx(0, nullptr, "bar", WS_OVERLAPPED, 0, 0, 300, 40, nullptr, nullptr));
        EXPECT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 80, 200}, &host, 33006));
        for (const char* t : {"off", "1/1", "1/3", "1/6", "1/10", "1/12", "1/24", "1/32", "other"})
            box.AddString(t);
    }
    CComboBox* GetSmoothingBox() override { return &box; }
    void RestartProgram() override { ++restarts; }
    // Declared before the box, since members are destroyed in reverse order: the child control
    // goes before its parent window.
    CWnd host;
    CComboBox box;
    int restarts = 0;
};

// Keeps the argument of each Pause call in order instead of acting on it, so both the number of
// calls and their values can be checked.
class CountingWaterfall : public CEngineWaterfallWindow {
public:
    void Pause(BOOL pause) override { calls.push_back(pause); }
    std::vector<BOOL> calls;
};

// Claims the reverberation and generator dialogs and logs each call by name, so a test can compare
// the whole sequence at once. Whatever it does not override keeps the base class's answer, which
// is how the DIN 18041 command stays disabled.
class ToolDialogs : public CViewToolDialogsNeighbour {
public:
    bool HasReverbDialogs() override { return true; }
    bool RunReverbPropertiesDialog(CSndView*, bool advanced) override {
        calls.push_back(advanced ? "reverb advanced" : "reverb");
        // Stands for how the dialog was closed: true for OK, false for Cancel.
        return ok;
    }
    bool HasGeneratorDialogs() override { return true; }
    bool RunGeneratorVolumeDialog(CSndView*, double lo, double hi, double ratio) override {
        calls.push_back("volume");
        // Keeps the limits and the link ratio that the view passes in, to be compared after the
        // command.
        range[0] = lo, range[1] = hi, linkRatio = ratio;
        return true;
    }
    bool RunGeneratorMatrixDialog(CSndView*) override {
        calls.push_back("matrix");
        return true;
    }
    void ShowGeneratorLevelWindow() override { calls.push_back("level"); }
    std::vector<std::string> calls;
    bool ok = true;
    double range[2] = {0, 0};
    double linkRatio = 0;
};

// Offers the wave file list extraction and notes the paths it is given, without reading a file.
class ExtractingLogger : public live_view::TestLogger {
public:
    bool HasWaveFileListExtraction() override { return true; }
    CString ExtractWaveFileList(const CString& path) override {
        paths.push_back(path.GetString());
        return CString();
    }
    std::vector<std::string> paths;
};

// Asks the view for a command's state the way a menu update does. The result is 1 or 0 when a
// handler decided, and -1 when none did, so comparing with 0 demands an explicit disable.
int EnabledState(CSndView* v, UINT id) {
    Probe probe;
    probe.m_nID = id;
    v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.enabled;
}

} // namespace

TEST_F(Tools, SmoothingBoxFollowsTheEngine) {
    BoxApp boxApp;
    SetViewAppNeighbour(&boxApp);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The first row keeps a width of 3.0 but is off, so the flag wins and entry 0 is expected.
    // Width 3.0 when on finds "1/3" at 2, 32.0 finds "1/32" at 7, and 5.0 has no text of its own
    // and falls to "other" at 8.
    const struct {
        int on;
        double width;
        int entry;
    } cases[] = {{0, 3.0, 0}, {1, 3.0, 2}, {1, 32.0, 7}, {1, 5.0, 8}, {1, 1.0, 1}};
    for (const auto& c : cases) {
        engine.m_bSmoothing = c.on;
        engine.m_dSmoothingOctaves = c.width;
        v->OnUpdateSmoothingBox(nullptr);
        EXPECT_EQ(boxApp.box.GetCurSel(), c.entry) << c.width;
    }
    // The box's own choice survives an update that finds the same entry.
    v->ApplySmoothingChoice("1/12");
    v->OnUpdateSmoothingBox(nullptr);
    EXPECT_EQ(boxApp.box.GetCurSel(), 5);

    v->RestartProgram();
    EXPECT_EQ(boxApp.restarts, 1);
    SetViewAppNeighbour(&app);
    v->RestartProgram(); // no application: nothing
}

TEST_F(Tools, WaterfallGetsTheValueOnlyWhileInUse) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CountingWaterfall waterfall;
    engine.m_pWaterfall = &waterfall;
    engine.m_bWaterfallInUse = 0;
    // A call made while the waterfall is not in use is dropped, not saved up: the list below holds
    // just the two later values.
    v->NotifyWaterfall(1);
    EXPECT_TRUE(waterfall.calls.empty());
    engine.m_bWaterfallInUse = 1;
    v->NotifyWaterfall(1);
    v->NotifyWaterfall(0);
    EXPECT_EQ(waterfall.calls, (std::vector<BOOL>{1, 0}));
    // The engine outlives this local window, so its pointer is taken back before the test ends.
    engine.m_bWaterfallInUse = 0;
    engine.m_pWaterfall = nullptr;
}

TEST_F(Tools, HistogramModeAndSettingsGoIntoBothAnalysers) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& dlg) {
        ClickDlgButton(dlg, IDC_HCS_PERIOD);
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32921);
    // One choice in the dialog has to reach both analysers.
    EXPECT_EQ(engine.m_PulseHistogram[0].m_nDisplayKind, 1);
    EXPECT_EQ(engine.m_PulseHistogram[1].m_nDisplayKind, 1);

    // The counts start non-zero so that their reset on OK can be seen, and the second analyser
    // gets a bin count of its own so that an unwanted copy would show.
    engine.m_PulseHistogram[0].m_nLengthCount = 7;
    engine.m_PulseHistogram[1].m_nDistanceCount = 3;
    engine.m_PulseHistogram[1].m_nLengthBins = 4096;
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_HIS_AUTOSCALE, "0.5");
        TypeDlgItemText(dlg, IDC_HIS_HOURS, "1");
        TypeDlgItemText(dlg, IDC_HIS_MINUTES, "2");
        TypeDlgItemText(dlg, IDC_HIS_SECONDS, "3");
        TypeDlgItemText(dlg, IDC_HIS_POINTS, "1024");
        TypeDlgItemText(dlg, IDC_HIS_THRESHOLD, "0.2");
        TypeDlgItemText(dlg, IDC_HIS_WINDOW, "25");
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32922);
    // References, not copies: the check after the cancelled dialog further down reads the live
    // engine through them.
    const CPulseHistogram& a = engine.m_PulseHistogram[0];
    const CPulseHistogram& b = engine.m_PulseHistogram[1];
    EXPECT_DOUBLE_EQ(a.m_dThresholdFactor, 0.5);
    // Hours, minutes and seconds are joined into seconds: 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_DOUBLE_EQ(a.m_dTimeLimit, 3723.0);
    EXPECT_EQ(a.m_nLengthBins, 1024);
    EXPECT_DOUBLE_EQ(a.m_dMinSwing, 0.2);
    // The window is typed in thousandths of the stored unit, so 25 becomes 0.025.
    EXPECT_DOUBLE_EQ(a.m_dFourth, 0.025);
    EXPECT_DOUBLE_EQ(b.m_dThresholdFactor, 0.5);
    EXPECT_DOUBLE_EQ(b.m_dMinSwing, 0.2);
    EXPECT_EQ(b.m_nLengthBins, 4096); // not mirrored
    EXPECT_EQ(a.m_nLengthCount, 0);
    EXPECT_EQ(b.m_nDistanceCount, 0);

    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_HIS_AUTOSCALE, "0.9");
        ClickDlgButton(dlg, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 32922);
    EXPECT_DOUBLE_EQ(a.m_dThresholdFactor, 0.5);
}

TEST_F(Tools, NeighbourDialogsAreDisabledWithoutTheirSubsystems) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const UINT ids[] = {32893, 33224, 33117, 32967, 32994, 32995, 33248};
    for (UINT id : ids) {
        EXPECT_EQ(EnabledState(v, id), 0) << id;
        // SendMessage does not ask for the update state first, so a disabled command still reaches
        // its handler, which has to cope with the absent subsystem by itself.
        v->SendMessage(WM_COMMAND, id); // nothing happens
    }
    EXPECT_TRUE(boxes.empty());

    ToolDialogs dialogs;
    SetViewToolDialogsNeighbour(&dialogs);
    // 33248 is left out here because it depends on the logger neighbour, not on this one.
    for (UINT id : {32893u, 33224u, 32967u, 32994u, 32995u})
        EXPECT_EQ(EnabledState(v, id), 1) << id;
    EXPECT_EQ(EnabledState(v, 33117), 0); // that neighbour has no DIN 18041 dialogs
    // Sets the link ratio to 1 / 4 before the volume dialog runs, since the view hands its current
    // ratio to that dialog.
    v->SendMessage(0x40B, 1, 4);
    for (UINT id : {32893u, 33224u, 32967u, 32994u, 32995u, 33117u})
        v->SendMessage(WM_COMMAND, id);
    // Six commands were sent but five calls are expected: 33117 must leave no entry.
    EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"reverb", "reverb advanced", "volume",
                                                       "matrix", "level"}));
    EXPECT_EQ(dialogs.range[0], -85.0);
    EXPECT_EQ(dialogs.range[1], 35.0);
    EXPECT_DOUBLE_EQ(dialogs.linkRatio, 0.25);
    // The reverberation settings count as changed settings of the view only on OK.
    const int changes = v->m_nSettingsChangeCounter;
    dialogs.ok = false;
    v->SendMessage(WM_COMMAND, 32893);
    EXPECT_EQ(v->m_nSettingsChangeCounter, changes);
    dialogs.ok = true;
    v->SendMessage(WM_COMMAND, 33224);
    // The advanced dialog counts as a change just like the plain one, and by exactly one.
    EXPECT_EQ(v->m_nSettingsChangeCounter, changes + 1);
    SetViewToolDialogsNeighbour(nullptr);
}

TEST_F(Tools, WaveFileListOfAChosenLongTermFile) {
    ExtractingLogger extracting;
    SetViewLoggerNeighbour(&extracting);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    EXPECT_EQ(EnabledState(v, 33248), 1);
    // The responder answers in place of the file dialog and also checks the request: an open
    // dialog with no folder preset. The previous responder is kept and put back at the end,
    // because it is shared beyond this test.
    FileDialogResponder old = SetFileDialogResponder([](const FileDialogRequest& r) {
        EXPECT_TRUE(r.open);
        EXPECT_TRUE(r.initialFolder.IsEmpty());
        return FileDialogAnswer{true, "/data/run.spl", 1};
    });
    v->SendMessage(WM_COMMAND, 33248);
    SetFileDialogResponder([](const FileDialogRequest&) { return FileDialogAnswer{}; });
    v->SendMessage(WM_COMMAND, 33248); // cancelled: nothing
    SetFileDialogResponder(old);
    EXPECT_EQ(extracting.paths, (std::vector<std::string>{"/data/run.spl"}));
    SetViewLoggerNeighbour(&logger);
}

TEST_F(Tools, VSTHostDialogRunsModally) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Emptied first, so the count of one below belongs to this command alone.
    ClearShownDialogs();
    PushDialogScript([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    v->SendMessage(WM_COMMAND, 32933);
    const std::vector<ShownDialog> shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, CVSTHost::IDD);
}
