/*
 * Sends a sound view the menu commands of its analysers and checks what they change in the engine,
 * the view's settings, the dialogs and the exported files. Most tests open a document with one
 * view, queue a script for the modal dialog and then send the command, which returns after the
 * dialog has closed. Query asks the view for the state of a menu item the way the framework does
 * before it shows a menu. The application, the logger and the owned windows are reached through
 * global neighbours, so a test that puts in its own has to put the fixture's back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/settings_dialog_templates.h"
#include "live_view_fixture.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/dialog.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/temp_dir.h"

namespace {

// The wow-and-flutter results window of the tests: a plain window.
class WowWindows : public live_view::TestWindows {
public:
    // Replaces just the wow-and-flutter window and leaves the other kinds to the base class. The
    // window is made without the visible style, so a test that finds it visible knows that the
    // command has shown it. The pointer kept in results is for looking only; the window is handed
    // to the caller.
    CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) override {
        if (kind != VIEW_WND_WOW_FLUTTER)
            return live_view::TestWindows::CreateOwnedWindow(kind, view);
        auto* w = new live_view::NotingWnd;
        w->CreateEx(0, nullptr, "Wow", WS_OVERLAPPED, 10, 10, 200, 80, nullptr, nullptr);
        results = w;
        return w;
    }
    live_view::NotingWnd* results = nullptr;
};

// Says that reports can be written, which enables the two menu items, and notes the folders passed
// in instead of writing anything. Reports and exports have separate lists, so a command that took
// the wrong way would show.
class Reports : public live_view::TestLogger {
public:
    bool HasDIN15905Reports() override { return true; }
    void WriteDIN15905Report(const CString& folder) override { reports.push_back(folder.GetString()); }
    void ExportDIN15905Levels(const CString& folder) override { exports.push_back(folder.GetString()); }
    std::vector<std::string> reports, exports;
};

// Records what an update handler sets. The start values tell an untouched item from a changed one:
// -1 is no check state, and an item that no handler disables stays enabled.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    void Enable(BOOL on) override { enabled = on; }
    void SetText(LPCSTR t) override { text = t; }
    int check = -1;
    BOOL enabled = TRUE;
    std::string text;
};

class LanApp : public live_view::TestApp {
public:
    void ToggleLANNoiseGenerator() override { ++toggles; }
    int toggles = 0;
};

// A file that cannot be opened gives an empty string, so a missing export fails in the text
// comparisons of the caller.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Analysers : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        SetViewWindowsNeighbour(&wowWindows);
        ClearDialogScripts();
        ClearShownDialogs();
        // This switch is static and outlives the view, so an earlier test could leave it on.
        // Starting from 0 makes the one click in the export test turn the header on.
        CSndView::s_bExportHeader = 0;
    }
    void TearDown() override {
        ClearDialogScripts();
        // The responders capture local variables of their test by reference and must not be called
        // once that test has ended.
        SetFolderBrowseResponder(nullptr);
        live_view::Fixture::TearDown();
    }
    CSndView* Open() {
        NewDocument(1);
        return ViewOf(0);
    }
    // Sends the update notice through the view's own command routing, so the handler found is the
    // one a real menu would reach. A fresh probe each time keeps an earlier answer from leaking
    // in.
    Probe Query(CSndView* v, UINT id) {
        Probe p;
        p.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    WowWindows wowWindows;
};

} // namespace

TEST_F(Analysers, ThirdOctavePlotWhileTheOctavePlotIsOnSwitchesToThirdOctaves) {
    CSndView* v = Open();
    v->SendMessage(WM_COMMAND, 32890); // "1/1 octave plot"
    EXPECT_EQ(v->m_pSettings->roomBandPlot, 1);
    EXPECT_EQ(engine.m_nBandMode, 1);
    EXPECT_EQ(engine.m_nBandCount, 8);
    EXPECT_EQ(engine.GetMeasureMode(), 4);
    EXPECT_EQ(Query(v, 32891).check, 1);
    // Two commands share one switch: asking for the other band width while the plot is on changes
    // the mode from 1 to 3 and leaves the plot on. Only asking for the width already in use turns
    // it off.
    v->SendMessage(WM_COMMAND, 32892); // "1/3 octave plot": on, in third octaves
    EXPECT_EQ(v->m_pSettings->roomBandPlot, 1);
    EXPECT_EQ(engine.m_nBandMode, 3);
    EXPECT_GT(engine.m_nBandCount, 8);
    v->SendMessage(WM_COMMAND, 32892); // the same kind again: off
    EXPECT_EQ(v->m_pSettings->roomBandPlot, 0);
    EXPECT_EQ(Query(v, 32799).check, 0);
    // The energy decay uses the same switch but with band mode 0, so the switch alone does not
    // tell which of the plots is on.
    v->SendMessage(WM_COMMAND, 32891); // energy decay
    EXPECT_EQ(v->m_pSettings->roomBandPlot, 1);
    EXPECT_EQ(engine.m_nBandMode, 0);
    engine.m_nRunState = RUN_CLOSED;
}

TEST_F(Analysers, MusicalNotesAndTimeCorrelation) {
    CSndView* v = Open();
    v->SendMessage(WM_COMMAND, 32806);
    EXPECT_EQ(v->m_pPlot->m_readout.m_noteOn, 1);
    EXPECT_EQ(Query(v, 32806).check, 1);
    v->SendMessage(WM_COMMAND, 32806);
    EXPECT_EQ(v->m_pPlot->m_readout.m_noteOn, 0);
    // All three start away from 0, so that the command has to clear the window, the weighting and
    // the FFT switch itself when it turns the correlation on.
    engine.m_nWindowType = 3;
    engine.m_nWeightType = 1;
    engine.m_bFFTSwitch = 1;
    v->SendMessage(WM_COMMAND, 32836);
    EXPECT_EQ(engine.m_bCorrelation, 1);
    EXPECT_EQ(engine.m_bFFTSwitch, 0);
    EXPECT_EQ(engine.m_nWindowType, 0);
    EXPECT_EQ(engine.m_nWeightType, 0);
    engine.m_nRunState = RUN_CLOSED;
}

TEST_F(Analysers, DemodulatorDialogShowsTheOrderAsTextAndSetsExactlyOneOutput) {
    CSndView* v = Open();
    CFMDemodulator& d = engine.m_FMDemodulator[1];
    // The order shown and the order typed later differ, 5 against 3, so reading and writing the
    // field are checked apart from each other.
    d.m_lowpassOrder = 5;
    d.m_fmOutput = 1;
    d.m_amOutput = 0;
    CString shownOrder;
    int shownFm = -1;
    // Capturing by reference is fine here, because the script runs inside the SendMessage below
    // while these variables still exist.
    PushDialogScript([&](CDialog& dlg) {
        dlg.GetDlgItemText(IDC_DEMOD_ORDER, shownOrder);
        shownFm = static_cast<int>(dlg.IsDlgButtonChecked(IDC_DEMOD_FM));
        // Choosing AM has to take FM back, since exactly one output may be set afterwards; the
        // test starts with FM on to prove it.
        ClickDlgButton(dlg, IDC_DEMOD_AM);
        TypeDlgItemText(dlg, IDC_DEMOD_ORDER, "3");
        TypeDlgItemText(dlg, IDC_DEMOD_CENTRE, "10700");
        ClickDlgButton(dlg, IDC_DEMOD_ACTIVE);
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32968);
    EXPECT_EQ(shownOrder, "5");
    EXPECT_EQ(shownFm, 1);
    EXPECT_EQ(d.m_lowpassOrder, 3);
    EXPECT_EQ(d.m_amOutput, 1);
    EXPECT_EQ(d.m_fmOutput, 0);
    // The typed 10700 arrives as 10700.0, so the field and the member use the same unit.
    EXPECT_DOUBLE_EQ(d.m_f0, 10700.0);
    EXPECT_EQ(d.m_enable, 1);
    EXPECT_EQ(d.m_lowpassI.m_order, 3); // the filters took the new settings
}

TEST_F(Analysers, WowAndFlutterShowsItsResultsWindowWhileActive) {
    CSndView* v = Open();
    ASSERT_NE(wowWindows.results, nullptr);
    // Queues one answer to the dialog. The script runs after this lambda has returned, so it must
    // hold its arguments by value.
    auto answer = [](const char* peak, bool toggleActive) {
        PushDialogScript([=](CDialog& dlg) {
            TypeDlgItemText(dlg, IDC_WOW_PEAK_TIME, peak);
            if (toggleActive)
                ClickDlgButton(dlg, IDC_DEMOD_ACTIVE);
            ClickDlgButton(dlg, IDOK);
        });
    };
    answer("4", true);
    v->SendMessage(WM_COMMAND, 32844);
    EXPECT_EQ(engine.m_FMDemodulator[0].m_enable, 1);
    EXPECT_DOUBLE_EQ(engine.m_FMDemodulator[0].m_peakInterval, 4.0);
    EXPECT_TRUE(wowWindows.results->IsWindowVisible());
    EXPECT_EQ(Query(v, 32844).check, 1);
    // The click toggles the box. The dialog opens with the state stored by the first round, so the
    // same answer that switched the analyser on now switches it off, and the results window has to
    // follow.
    answer("4", true);
    v->SendMessage(WM_COMMAND, 32844);
    EXPECT_EQ(engine.m_FMDemodulator[0].m_enable, 0);
    EXPECT_FALSE(wowWindows.results->IsWindowVisible());
}

TEST_F(Analysers, ExportOfAThirdOctaveBarViewWritesTheBandsWithTheHeader) {
    TempDir dir;
    CSndView* v = Open();
    // Three bands, of which band 1 has no meter, are enough to show a gap between two written
    // levels.
    analyser.m_nBands = 3;
    analyser.withoutMeter = {1};
    engine.m_pAnalyser[0] = &analyser;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 3;
    v->m_pPlot->m_channelCount = 1;
    // The plot has to be bound again after the analyser and the settings were changed, so that the
    // export finds the new data.
    v->BindPlotData();
    const std::string path = dir.file("bars.txt");
    PushDialogScript([&](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_EXPORT_FILE, path.c_str());
        ClickDlgButton(dlg, IDC_EXPORT_HEADER);
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32817);
    EXPECT_EQ(CSndView::s_bExportHeader, 1);
    const std::string text = ReadFile(path);
    std::ostringstream rate;
    // The expected line is put together from the engine's current values, so the test does not
    // depend on the defaults.
    rate << "\nSamplerate=" << engine.m_nSampleRate << ";  FFT length=" << engine.fft_size << "\n";
    EXPECT_NE(text.find(rate.str()), std::string::npos) << text;
    // The header must stand before the table, not merely somewhere in the file.
    EXPECT_LT(text.find(rate.str()), text.find("inband_level[dB]\t"));
    EXPECT_NE(text.find("inband_level[dB]\t1000.0Hz\t2000.0Hz\t3000.0Hz\t\n"), std::string::npos) << text;
    // The band without a meter is left out: the levels of bands 0 and 2 (0.5 and 1.5, linear).
    const std::string row = text.substr(text.find("Hz\t\n") + 4);
    // The row starts behind the column line; 4 is the length of the searched piece, two letters, a
    // tab and a line end. The levels are 20 * log10 of the linear values: 0.5 gives -6.020600 and
    // 1.5 gives 3.521825.
    EXPECT_NE(row.find("\t-6.020600\t3.521825\t"), std::string::npos) << row;
    EXPECT_EQ(row.find("ch "), std::string::npos) << "one channel has no channel label";
    // The analyser belongs to the fixture, so the engine's pointer to it is taken back before the
    // test ends.
    engine.m_pAnalyser[0] = nullptr;
}

TEST_F(Analysers, ExportThatCannotBeWrittenSaysSo) {
    CSndView* v = Open();
    PushDialogScript([&](CDialog& dlg) {
        // The folder does not exist, so opening the file fails. The user must learn of it from one
        // message that names the full path.
        TypeDlgItemText(dlg, IDC_EXPORT_FILE, "/nonexistent-folder/x/export.txt");
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32817);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Can't write file /nonexistent-folder/x/export.txt");
}

TEST_F(Analysers, DIN15905ReportAndExportOfTheChosenFolder) {
    CSndView* v = Open();
    EXPECT_FALSE(Query(v, 33102).enabled); // without the logger's reports
    Reports reports;
    SetViewLoggerNeighbour(&reports);
    EXPECT_TRUE(Query(v, 33103).enabled);
    std::string title;
    // Stands in for the folder dialog: it keeps the title it was asked with and answers with a
    // fixed folder, which the logger must then receive unchanged.
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        title = r.title.GetString();
        FolderBrowseAnswer a;
        a.ok = true;
        a.path = "/data/din";
        return a;
    });
    v->SendMessage(WM_COMMAND, 33102);
    v->SendMessage(WM_COMMAND, 33103);
    EXPECT_EQ(title, "DIN15905 Messergebnisse");
    EXPECT_EQ(reports.reports, (std::vector<std::string>{"/data/din"}));
    EXPECT_EQ(reports.exports, (std::vector<std::string>{"/data/din"}));
    // An answer left at its defaults counts as cancelled, so the number of reports must stay at 1.
    SetFolderBrowseResponder([&](const FolderBrowseRequest&) { return FolderBrowseAnswer(); });
    v->SendMessage(WM_COMMAND, 33102); // cancelled: nothing
    EXPECT_EQ(reports.reports.size(), 1u);
    // The logger in use is a local object, so the fixture's own is put back before it is
    // destroyed.
    SetViewLoggerNeighbour(&logger);
}

TEST_F(Analysers, ConfigureItemNamesTheDataTranslationFrontEnd) {
    CSndView* v = Open();
    // For device type 0 the handler leaves the item's text alone, so the probe's text stays empty.
    // Type 13 adds the device's name to the text, in the language set at that moment.
    engine.m_InputDevice.deviceType = 0;
    EXPECT_EQ(Query(v, 32805).text, "");
    engine.m_InputDevice.deviceType = 13;
    engine.m_InputDevice.m_name = "DT9837A";
    EXPECT_EQ(Query(v, 32805).text, "Settings for external Interface DT9837A");
    SetDefaultLanguageCode(1);
    EXPECT_EQ(Query(v, 32805).text, "Einstellungen für externes Interface DT9837A");
    SetDefaultLanguageCode(0);
    engine.m_InputDevice.deviceType = 0;
}

TEST_F(Analysers, InSimpleOperationTheInputDriverItemsNeedTheServiceMenus) {
    // A local application whose service flag the cases can switch; the operation mode itself is a
    // member it inherits.
    class ModeApp : public live_view::TestApp {
    public:
        bool GetServiceMenuFlag() override { return service; }
        bool service = false;
    } mode;
    SetViewAppNeighbour(&mode);
    CSndView* v = Open();
    engine.m_InputDevice.m_name = "DT9837A";
    struct Case {
        int guiMode;
        bool service;
        int deviceType;
        BOOL driver;    // 32804
        BOOL configure; // 32805
    };
    const Case cases[] = {
        {0, false, 0, TRUE, TRUE},    // expert mode: both left enabled
        {0, false, 13, TRUE, TRUE},   //
        {1, false, 13, FALSE, FALSE}, // simple: locked without the service menus
        {1, true, 13, TRUE, TRUE},    //
        {1, true, 0, TRUE, FALSE},    // simple: configure only a Data Translation front-end
    };
    // The view is opened once and the state changed under it, so the handlers have to read the
    // mode, the flag and the device type anew at each query. With the service menus in simple
    // operation, type 13 enables both items while type 0 enables only the driver item.
    for (const Case& c : cases) {
        mode.m_nGuiMode = c.guiMode;
        mode.service = c.service;
        engine.m_InputDevice.deviceType = c.deviceType;
        EXPECT_EQ(Query(v, 32804).enabled, c.driver) << c.guiMode << c.service << c.deviceType;
        EXPECT_EQ(Query(v, 32805).enabled, c.configure) << c.guiMode << c.service << c.deviceType;
    }
    // The ASIO item is no service item.
    mode.service = false;
    // This is the state that locked both driver items above, so the enabled ASIO item shows that
    // the lock does not reach it.
    mode.m_nGuiMode = 1;
    EXPECT_EQ(Query(v, 32807).enabled, TRUE);
    engine.m_InputDevice.deviceType = 0;
    SetViewAppNeighbour(&app);
}

TEST_F(Analysers, NoiseGeneratorOfALanInputIsTheApplicationsAndAlternatesTheMuteOtherwise) {
    LanApp lan;
    SetViewAppNeighbour(&lan);
    CSndView* v = Open();
    // For this kind of input the command goes to the application and must leave the view's mute as
    // it was.
    engine.m_nCaptureMode = INPUT_COPYDATA;
    v->SendMessage(WM_COMMAND, 33156);
    EXPECT_EQ(lan.toggles, 1);
    EXPECT_EQ(CSndView::s_bNoiseMute, 0);
    engine.m_nCaptureMode = CAPTURE_ASIO_DLL; // the ASIO input's generators: no generator program to start
    // The mute is static, so its present value is read and the checks are made against it. Two
    // commands bring it back to where it was, which also leaves nothing behind for other tests.
    const int mute = CSndView::s_bNoiseMute;
    v->SendMessage(WM_COMMAND, 33156);
    EXPECT_EQ(CSndView::s_bNoiseMute, 1 - mute);
    v->SendMessage(WM_COMMAND, 33156);
    EXPECT_EQ(CSndView::s_bNoiseMute, mute);
    // Still 1 after three commands: the last two never reached the application.
    EXPECT_EQ(lan.toggles, 1);
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
    SetViewAppNeighbour(&app);
}
