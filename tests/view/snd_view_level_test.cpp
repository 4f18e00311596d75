// The view's level commands: band analyser, time weighting and loudness, the level monitor and the
// long-term logging start and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "audio/interface_reg_settings.h"
#include "audio/spl_range_settings.h"
#include "common/byte_order.h"
#include "common/clipboard_text.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/window_search.h"
#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dialogs/level_dialog_templates.h"
#include "dialogs/level_monitor_dlg.h"
#include "dialogs/measurement_points_memory.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "plot/plot_engine.h"
#include "psychoacoustics/stationary_loudness.h"
#include "room/wizard_level_settings.h"
#include "settings/level_monitor_settings.h"
#include "tests/support/build_paths.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "view/countdown_wnd.h"

using namespace live_view;

namespace {

// Catches the check mark an update handler sets. The value -1 means that the handler set none,
// which differs from an explicit 0.
struct Probe : CCmdUI {
    void SetCheck(int n) override { check = n; }
    int check = -1;
};

// Adds scripted dialogs to the live-view fixture. A test pushes one script for each dialog it
// expects and then sends the command that opens it. TearDown demands an empty script queue, so a
// dialog that did not open fails the test instead of leaving its script to the next one.
class LevelCommands : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
        GetLangString(1000120);
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        Fixture::TearDown();
    }
    // Sends the same update request the framework uses for a menu item and returns the mark the
    // view set, or -1 if it set none.
    int Check(CSndView* v, UINT id) {
        Probe p;
        p.m_nID = id;
        v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p.check;
    }
    // A drawn view in level-monitor mode whose histories will hold the given number of points.
    CSndView* LevelMonitorView(int samples) {
        // The number of samples has to be in place before OnStart, because the engine sizes its
        // level histories when it opens.
        NewDocument(1);
        CSndView* v = ViewOf(0);
        v->MoveWindow(0, 0, 800, 500);
        engine.m_LevelMonitor.samples = samples;
        v->m_pSettings->levelView = 1;
        return v;
    }
    // A valid record whose values differ from zero, so that a field lost on the way shows up. Two
    // fields change form when they reach the analyser: the flag waveDecimate4 = 1 becomes a
    // decimation of 4, and 2.0 minutes become 120 seconds.
    static CLevelMonitor_settings Record() {
        CLevelMonitor_settings r;
        r.active = 1;
        r.averageTime = 0.5;
        r.numberOfSamples = 1200;
        r.minFrequency = 20.0;
        r.maxFrequency = 20000.0;
        r.weightType = 1;
        r.waveDecimate4 = 1;
        r.waveRecorderBits = 24;
        r.waveLengthMinutes = 2.0;
        r.triggerEnable = 1;
        return r;
    }
};

} // namespace

TEST_F(LevelCommands, OctaveRTATwiceReturnsToThePlainSpectrum) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Size 1024 and window 3 differ from what leaving the band display must set, so the checks for
    // 8192 and window 1 below cannot pass on leftover values.
    engine.fft_size = 1024;
    engine.m_nWindowType = 3;
    v->SendMessage(WM_COMMAND, 32798);
    EXPECT_EQ(v->m_pSettings->barGraph, 1);
    EXPECT_EQ(v->m_pSettings->bandFraction, 1);
    EXPECT_EQ(Check(v, 32798), 1);
    EXPECT_EQ(v->GetViewMode(), MODE_BAR_DIN);
    // The same command again acts as a switch: it leaves the bars and puts the plain spectrum's
    // set-up back.
    v->SendMessage(WM_COMMAND, 32798);
    EXPECT_EQ(v->m_pSettings->barGraph, 0);
    EXPECT_EQ(v->m_pSettings->bandFraction, 0);
    EXPECT_EQ(engine.m_nBarType, 0);
    EXPECT_EQ(engine.fft_size, 8192);
    EXPECT_EQ(engine.m_nWindowType, 1);
    EXPECT_EQ(engine.m_bApplyWindow, 1);
    EXPECT_EQ(v->GetViewMode(), MODE_FFT);
    EXPECT_EQ(Check(v, 32798), 0);
}

TEST_F(LevelCommands, OctaveRTAWhileThirdOctaveBarsAreShownSwitchesToOctaveBars) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // A wizard room left over from before; switching to octave bars must clear it.
    engine.m_strWizardRoom = "Room";
    v->SendMessage(WM_COMMAND, 32801);
    EXPECT_EQ(engine.m_nBarType, 3);
    EXPECT_EQ(Check(v, 32801), 1);
    // A band command switches the bars off only when its own bars are shown. Here third octaves
    // are on, so the octave command changes the band width and leaves barGraph at 1.
    v->SendMessage(WM_COMMAND, 32798);
    EXPECT_EQ(v->m_pSettings->barGraph, 1);
    EXPECT_EQ(v->m_pSettings->bandFraction, 1);
    EXPECT_EQ(engine.m_nWeightType, 1);
    EXPECT_TRUE(engine.m_strWizardRoom.IsEmpty());
    // The first of these two goes from octave to third-octave bars, the second finds its own bars
    // shown and switches them off.
    v->SendMessage(WM_COMMAND, 32801);
    v->SendMessage(WM_COMMAND, 32801);
    EXPECT_EQ(engine.m_nBarType, 0);
    EXPECT_EQ(v->m_pSettings->barGraph, 0);
}

TEST_F(LevelCommands, NthOctaveWithThreeBandsChecksThirdOctaveOnlyWithoutSone) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    int shown = 0;
    // The script runs while the command's dialog is open, inside the SendMessage below, so it may
    // write to the local variable. It keeps the proposed number before typing over it.
    PushDialogScript([&](CDialog& d) {
        CString s;
        d.GetDlgItemText(IDC_BANDS_PER_OCTAVE, s);
        shown = std::atoi(s);
        TypeDlgItemText(d, IDC_BANDS_PER_OCTAVE, "3");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32926);
    EXPECT_EQ(shown, 6); // no bars yet
    EXPECT_EQ(v->m_pSettings->bandFraction, 3);
    // Three bands per octave are the same as third octaves, so that item gets the mark and the 1/N
    // item does not.
    EXPECT_EQ(Check(v, 32801), 1);
    EXPECT_EQ(Check(v, 32926), 0);
    // The loudness display also works with a band fraction of 3. The flag is what tells the two
    // apart, so with it set the third-octave item loses its mark.
    engine.m_bLoudness = 1;
    EXPECT_EQ(Check(v, 32801), 0);
    engine.m_bLoudness = 0;
    // Twelve bands: the 1/N check mark; Cancel changes nothing.
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_BANDS_PER_OCTAVE, "12");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32926);
    EXPECT_EQ(Check(v, 32926), 1);
    PushDialogScript([&](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    v->SendMessage(WM_COMMAND, 32926);
    EXPECT_EQ(v->m_pSettings->bandFraction, 12);
}

TEST_F(LevelCommands, LoudnessTwiceSwitchesTheBarsOffAndClearsTheSoneFlag) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Weighting 2 and the value 5.0 are leftovers that switching loudness on must replace: the
    // weighting goes to 0 and the two values to 0 and 130.
    engine.m_nWeightType = 2;
    engine.m_dLoudnessValues[0] = 5.0;
    v->SendMessage(WM_COMMAND, 32833);
    EXPECT_EQ(engine.m_bLoudness, 1);
    EXPECT_EQ(Check(v, 32833), 1);
    EXPECT_EQ(v->m_pSettings->bandFraction, 3);
    EXPECT_EQ(engine.m_nBarType, 3);
    EXPECT_EQ(engine.m_nWeightType, 0);
    EXPECT_DOUBLE_EQ(engine.m_dLoudnessValues[0], 0.0);
    EXPECT_DOUBLE_EQ(engine.m_dLoudnessValues[1], 130.0);
    v->SendMessage(WM_COMMAND, 32833);
    EXPECT_EQ(engine.m_bLoudness, 0);
    EXPECT_EQ(v->m_pSettings->barGraph, 0);
    EXPECT_EQ(engine.m_nBarType, 0);
    EXPECT_EQ(Check(v, 32833), 0);

    // Specific loudness has a flag and a view mode of its own, so it is checked after the plain
    // loudness has been switched off.
    v->SendMessage(WM_COMMAND, 32889);
    EXPECT_EQ(engine.m_bSpecificLoudness, 1);
    EXPECT_EQ(v->GetViewMode(), MODE_LOUDNESS_BARK);
}

// A third-octave analyser of 20 Hz .. 20 kHz whose 1 kHz band holds 40 dB and every other band next
// to nothing: a steady 1 kHz tone.
class ToneBands : public CEngineChannelAnalyser {
public:
    ToneBands() {
        m_nBands = 31;
        // The base class keeps its own table of band centres; it has to agree with
        // getLoggerBandCenter, as both describe the same bands.
        for (int b = 0; b < m_nBands; ++b)
            m_dBandCenter[b] = kCentres[b];
    }
    int getNumberOfBands() override { return 0; }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int band) override { return kCentres[band]; }
    int hasBandMeter(int) override { return 1; }
    // Amplitudes, not dB: 20*log10(100) = 40 dB for the 1 kHz band and 20*log10(1e-5) = -100 dB
    // for the others. Zero would have no logarithm.
    float getBandMeterValue(int band, int) override { return kCentres[band] == 1000.0 ? 100.0f : 1e-5f; }
    void init(int) override {}
    void process(float*, int) override {}
    void resetBands() override {}
    static constexpr double kCentres[31] = {
        20,  25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
        800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
};

// The loudness display is the plot's third-octave band plot of the analyser's bands with its loudness
// read-out: the third octave of a 1 kHz tone of 40 dB gives its loudness and 40 dB(A).
TEST_F(LevelCommands, LoudnessDisplayShowsTheLoudnessOfTheBands) {
    ToneBands bands;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &bands);
    v->SendMessage(WM_COMMAND, 32833);
    CPlotEngine& plot = *v->m_pPlot;
    EXPECT_EQ(plot.m_loudnessOn, 1);
    EXPECT_EQ(plot.m_bandDisplayMode, 3);
    // The draw counter shows that the advanced time really led to a new picture before the
    // read-outs are compared.
    const uint64_t before = v->m_nDraws;
    Advance(500);
    EXPECT_GT(v->m_nDraws, before);
    // The expected value comes from the loudness function itself, fed with the same bands: 28
    // third octaves from 25 Hz upwards. Index 16 is 1 kHz here, while the analyser's list starts
    // at 20 Hz and has it at 17. The -100 dB stand for the 1e-5 of the quiet bands.
    std::vector<float> levels(28, -100.0f);
    levels[16] = 40.0f; // 25 Hz + 16 third octaves
    EXPECT_NEAR(plot.m_loudnessLevelA, 40.0, 0.05);
    EXPECT_EQ(plot.m_data.m_valueLogMode, 1);
    // The stationary loudness of the one band: 0.93 sone (a pure tone of 40 dB would be 1).
    EXPECT_NEAR(plot.m_loudness, CalcLoudnessFromBandLevels(levels.data()), 1e-3);
    // A fixed number besides the calculated one, so that an error shared by the plot and the
    // loudness function is noticed as well.
    EXPECT_NEAR(plot.m_loudness, 0.927, 0.005);

    v->SendMessage(WM_COMMAND, 32833); // off: the bars and their loudness go
    EXPECT_EQ(plot.m_loudnessOn, 0);
    EXPECT_EQ(plot.m_bandDisplayMode, 0);
    // The analyser lives on this test's stack, so the engine must let go of it before the test
    // body ends; the fixture's TearDown runs only afterwards.
    InstallAnalyser(0, nullptr);
}

// The band analysers draw the analyser's band meters as bars on a logarithmic frequency axis in dB:
// the 1 kHz bar of the tone stands at 40 dB, read back through the curve's band values. The axis stays
// the user's: linear after lin/log, also when the analyser is switched off and on again.
TEST_F(LevelCommands, BandAnalysersDrawTheBandMetersOnALogarithmicAxis) {
    ToneBands bands;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &bands);
    CPlotEngine& plot = *v->m_pPlot;
    // Both commands run one after the other on the same view: the third-octave command finds
    // octave bars and switches them over, so the loop ends with third octaves shown.
    for (const auto& [command, fraction] : {std::pair{32798, 1}, std::pair{32801, 3}}) {
        SCOPED_TRACE(command);
        v->SendMessage(WM_COMMAND, command);
        ASSERT_EQ(v->GetViewMode(), MODE_BAR_DIN);
        EXPECT_EQ(plot.m_bandDisplayMode, fraction);
        EXPECT_EQ(plot.m_data.m_xLog, 1);
        EXPECT_EQ(plot.m_data.m_valueLogMode, 1);
    }
    Advance(500);
    const float* values = plot.GetCurveData(0);
    ASSERT_NE(values, nullptr);
    int band = -1;
    // Looks the band up by its frequency instead of assuming its place. If no centre matches, band
    // stays -1 and the assertion below stops the test before the array is indexed.
    for (int b = 0; b < plot.m_bandPlotCount; ++b)
        if (std::abs(plot.m_bandCentres[b] - 1000.0f) < 1.0f)
            band = b;
    ASSERT_EQ(band, 17) << "the analyser's band numbers";
    EXPECT_FLOAT_EQ(values[band], 100.0f);
    // The curve holds the amplitude 100; the plot's scaling turns it into 20*log10(100) = 40 dB.
    EXPECT_NEAR(plot.ScaleValue(values[band]), 40.0, 1e-4);
    v->SendMessage(WM_COMMAND, 33046); // lin/log: linear
    EXPECT_EQ(plot.m_data.m_xLog, 0);
    // Third octaves are still on from the loop, so the first command switches them off and the
    // second on. The linear axis has to survive both.
    v->SendMessage(WM_COMMAND, 32801); // off
    v->SendMessage(WM_COMMAND, 32801); // on again
    EXPECT_EQ(v->GetViewMode(), MODE_BAR_DIN);
    EXPECT_EQ(plot.m_data.m_xLog, 0);
    InstallAnalyser(0, nullptr);
}

// The codes do not follow the order of the command numbers: 33067 stores 2 and 33066 stores 3, and
// code 5 does not occur in this table. The inner loop also checks that exactly one of the six
// items carries the mark.
TEST_F(LevelCommands, TimeWeightingsStoreTheirCodes) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const struct {
        UINT id;
        int code;
    } table[] = {{33065, 1}, {33067, 2}, {33066, 3}, {33092, 4}, {33068, 6}, {33069, 7}};
    for (const auto& t : table) {
        v->SendMessage(WM_COMMAND, t.id);
        EXPECT_EQ(v->m_pSettings->timeWeighting, t.code) << t.id;
        for (const auto& other : table)
            EXPECT_EQ(Check(v, other.id), other.id == t.id ? 1 : 0);
    }
}

TEST_F(LevelCommands, LevelMonitorCancelledLeavesEverythingAndTheDisplayRunsAgain) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &analyser);
    engine.m_LevelMonitor.averageTime = 0.25;
    engine.m_LevelMonitor.samples = 77;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 3;
    engine.m_bDisplayUpdate = 1;
    // Stays -1 if the script does not run, so the check for 0 also proves that the dialog was
    // opened.
    int displayDuringDialog = -1;
    PushDialogScript([&](CDialog& d) {
        // The display is paused as long as the dialog is open. It must be switched on again after
        // Cancel too, not only after OK.
        displayDuringDialog = engine.m_bDisplayUpdate;
        TypeDlgItemText(d, IDC_LM_SAMPLES, "5000");
        ClickDlgButton(d, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 32870);
    EXPECT_EQ(displayDuringDialog, 0);
    EXPECT_EQ(engine.m_bDisplayUpdate, 1);
    // The typed 5000 is dropped with the dialog. Nothing may have reached the view mode or the
    // analyser either, which is why its recording request is still 0.
    EXPECT_EQ(engine.m_LevelMonitor.samples, 77);
    EXPECT_EQ(v->m_pSettings->levelView, 0);
    EXPECT_EQ(analyser.m_levelMonitorRecording.request, 0);
    EXPECT_EQ(Check(v, 32870), 0);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 69u);
}

TEST_F(LevelCommands, LevelMonitorOKTakesTheViewModeAndMovesTheRecordIntoEngineAndAnalyser) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &analyser);
    // Differs from the 0.125 typed below, so the check on the engine proves that the dialog's
    // value arrived.
    engine.m_LevelMonitor.averageTime = 1.0;
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_LM_ACTIVE);
        TypeDlgItemText(d, IDC_LM_AVERAGE_TIME, "0.125");
        TypeDlgItemText(d, IDC_LM_SAMPLES, "800");
        ClickDlgButton(d, IDC_LM_WEIGHT_C);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32870);
    EXPECT_EQ(v->m_pSettings->levelView, 1);
    EXPECT_EQ(v->IsLevelMonitorMode(), 1);
    EXPECT_EQ(Check(v, 32870), 1);
    EXPECT_DOUBLE_EQ(engine.m_LevelMonitor.averageTime, 0.125);
    EXPECT_EQ(engine.m_LevelMonitor.samples, 800);
    EXPECT_EQ(engine.m_LevelMonitor.weightType, 2);
    EXPECT_EQ(engine.m_LevelMonitor.enable, 1);
    // The block length is the average time multiplied by the number of points: 0.125 * 800 = 100.
    EXPECT_DOUBLE_EQ(analyser.m_levelMonitorRecording.blockLength, 100.0);
    EXPECT_EQ(analyser.m_levelMonitorRecording.request, 1);

    // Read back: the same record, decimation as the flag, wave length in minutes.
    analyser.m_levelMonitorRecording.decimation = 4;
    // Seconds in the analyser, minutes in the record: 90 / 60 = 1.5.
    analyser.m_levelMonitorRecording.waveLengthSeconds = 90.0;
    // A negative limit is read back without its sign, so the record holds 31.5.
    engine.m_LevelMonitor.fMin = -31.5;
    CLevelMonitor_settings r;
    v->ReadLevelMonitorSettings(r);
    EXPECT_EQ(r.active, 1);
    EXPECT_EQ(r.waveDecimate4, 1);
    EXPECT_DOUBLE_EQ(r.waveLengthMinutes, 1.5);
    EXPECT_DOUBLE_EQ(r.minFrequency, 31.5);
}

// The settings arrive at a view that is no level monitor, while the second one is. They go into
// the shared engine and the analyser, and neither view changes its mode. No dialog may open, as
// the request comes from the network and not from the user.
TEST_F(LevelCommands, SettingsFromALANMasterReachTheLevelMonitorViewThroughAnotherView) {
    NewDocument(2);
    CSndView* bars = ViewOf(0);
    CSndView* monitor = ViewOf(1);
    InstallAnalyser(0, &analyser);
    // At 48 kHz the spectrum reaches 24 kHz, so the upper axis limit of 22 kHz expected below fits
    // into it.
    engine.m_nSampleRate = 48000;
    engine.fft_size = 8192;
    monitor->m_pSettings->levelView = 1;
    // Bars on without a band type: the plain spectrum's axis, which the band display's own limits do not
    // narrow.
    bars->m_pSettings->barGraph = 1;
    unsigned char bytes[CLevelMonitor_settings::kLANSize];
    Record().writeLAN(bytes);
    EXPECT_TRUE(bars->SetupLevelMonitor(bytes, sizeof bytes));
    EXPECT_EQ(bars->m_pSettings->levelView, 0);
    EXPECT_EQ(monitor->m_pSettings->levelView, 1);
    EXPECT_DOUBLE_EQ(engine.m_LevelMonitor.averageTime, 0.5);
    EXPECT_EQ(engine.m_LevelMonitor.samples, 1200);
    EXPECT_EQ(analyser.m_levelMonitorRecording.decimation, 4);
    EXPECT_EQ(analyser.m_levelMonitorRecording.bits, 24);
    EXPECT_DOUBLE_EQ(analyser.m_levelMonitorRecording.waveLengthSeconds, 120.0);
    EXPECT_EQ(analyser.m_levelMonitorRecording.triggerEnable, 1);
    // 20 Hz and 20 kHz: the bar view gets the x range 18 Hz to 22 kHz.
    EXPECT_NEAR(bars->CurrentAxis().xMin, 18.0, 1e-3);
    EXPECT_NEAR(bars->CurrentAxis().xMax, 22000.0, 1e-2);
    EXPECT_TRUE(ShownDialogs().empty());

    // A record out of range is refused whole.
    PutLEInt32(bytes + 32, 0);
    // A value the record does not hold (it carries 0.5). If a refused record were applied in part,
    // the average time would no longer be 3.0.
    engine.m_LevelMonitor.averageTime = 3.0;
    EXPECT_FALSE(bars->SetupLevelMonitor(bytes, sizeof bytes));
    EXPECT_DOUBLE_EQ(engine.m_LevelMonitor.averageTime, 3.0);
    // A wrong length is refused as well, here 50 bytes instead of the full record size.
    EXPECT_FALSE(bars->SetupLevelMonitor(bytes, 50));
}

TEST_F(LevelCommands, ConfigureLevelMeasurementGoesToTheLevelMonitorViewAndOffersTheStart) {
    NewDocument(2);
    CSndView* other = ViewOf(0);
    CSndView* monitor = ViewOf(1);
    monitor->m_pSettings->levelView = 1;
    // OK without typing anything: the dialog's own proposals are accepted, and the offer to start
    // follows as a message box.
    PushDialogScript([&](CDialog& d) { ClickDlgButton(d, IDOK); });
    // Sent to the view that is no level monitor. Its own mode is not the point; the other view has
    // to keep level-monitor mode.
    other->SendMessage(WM_COMMAND, 33087);
    EXPECT_EQ(monitor->m_pSettings->levelView, 1); // the view mode is kept
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), GetLangString(1000662).GetString());
}

TEST_F(LevelCommands, TheSavedSettingsFileIsAppliedByCommand33171) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->levelView = 1;
    // The file differs from Record() in the number of samples, so 4321 in the engine can only come
    // from the file.
    CLevelMonitor_settings saved = Record();
    saved.numberOfSamples = 4321;
    // The temporary folder tree starts empty, and the configuration folder must exist before the
    // record can be saved there.
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    saved.save(saved.m_strPath, "");
    v->SendMessage(WM_COMMAND, 33171);
    EXPECT_EQ(engine.m_LevelMonitor.samples, 4321);
    EXPECT_DOUBLE_EQ(engine.m_LevelMonitor.averageTime, 0.5);
}

TEST_F(LevelCommands, StartWithADelayedStartShowsTheCountdownAndStopStopsTheAnalysers) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &analyser);
    PushDialogScript([&](CDialog& d) {
        // The delay is asked for with the same entry dialog as the calibration level, set to
        // seconds and at most 3600. The cast to a reference throws if any other dialog comes up.
        auto& entry = dynamic_cast<CCalibrationRefLevelDlg&>(d);
        EXPECT_STREQ(entry.m_strUnit, "s");
        EXPECT_DOUBLE_EQ(entry.m_dMaximum, 3600.0);
        TypeDlgItemText(d, 610, "10");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33180);
    EXPECT_DOUBLE_EQ(engine.m_dDelayedStart, 10.0);
    v->SendMessage(WM_COMMAND, 33075);
    // During the countdown the analyser is already reset and enabled, but the long-term
    // measurement has not begun, so m_bLongtermBusy is still 0.
    EXPECT_EQ(analyser.m_bEnabled, 1);
    EXPECT_GE(analyser.resets, 1);
    EXPECT_EQ(engine.m_bLongtermBusy, 0);
    auto* countdown = dynamic_cast<CCountdownWnd*>(v->GetOwnedWindow(VIEW_WND_COUNTDOWN));
    // The pointer is null if the view owns no countdown window or one of another type; the
    // assertion stops the test before it is used.
    ASSERT_NE(countdown, nullptr);
    EXPECT_DOUBLE_EQ(countdown->m_dSecondsLeft, 10.0);
    EXPECT_TRUE(countdown->IsWindowVisible());
    EXPECT_EQ(Check(v, 33076), 0); // started here, no stop asked for
    // Stop has to work during the countdown too, before the engine has been started at all.
    v->SendMessage(WM_COMMAND, 33076);
    EXPECT_EQ(analyser.m_bEnabled, 0);
    EXPECT_EQ(Check(v, 33076), 1);
    EXPECT_FALSE(engine.IsRunning());
}

TEST_F(LevelCommands, AnOpenPlaybackOutputIsNoStoppedStateAndStopStopsItToo) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The mark on the stop item stands for the stopped state. With nothing started and no output
    // open it is set from the beginning.
    EXPECT_EQ(Check(v, 33076), 1);
    engine.m_AudioOutMME.m_Open = 1;
    engine.m_AudioOutMME.m_Running = 1;
    EXPECT_EQ(Check(v, 33076), 0);
    v->SendMessage(WM_COMMAND, 33076);
    // Stop ends the output's run but leaves it open here, so the test clears m_Open itself before
    // the mark can return.
    EXPECT_EQ(engine.m_AudioOutMME.m_Running.load(), 0);
    EXPECT_EQ(engine.m_AudioOutMME.m_Stopped.load(), 1);
    engine.m_AudioOutMME.m_Open = 0;
    EXPECT_EQ(Check(v, 33076), 1);
}

TEST_F(LevelCommands, AMemoryNeedAboveOneThousandUnitsShowsTheGermanMessageAndStartsNothing) {
    // Reports a large memory need for a channel. Two channels of 600,000,000 bytes make
    // 1,200,000,000 and exceed 1 GB, while a single one would stay below it.
    class BigLogger : public TestLogger {
    public:
        int64_t GetMemoryEstimate(int) override { return 600000000; }
    } big;
    SetViewLoggerNeighbour(&big);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &analyser);
    engine.m_nSPLChannels = 2;
    v->SendMessage(WM_COMMAND, 33075);
    ASSERT_FALSE(boxes.empty());
    // rfind with position 0 finds the text only at the very start, so this checks how the message
    // begins and leaves its remaining numbers open.
    EXPECT_EQ(boxes.back().rfind("Der Speicherbedarf beträgt mehr als 1GB!\n", 0), 0u) << boxes.back();
    EXPECT_NE(boxes.back().find("64Bit Version"), std::string::npos);
    EXPECT_EQ(v->m_bSPLStartedHere, 0);
    EXPECT_EQ(analyser.m_bEnabled, 1); // set up, not started
    // The logger is a local object, so the fixture's own one has to be put back before the test
    // returns.
    SetViewLoggerNeighbour(&logger);
}

TEST_F(LevelCommands, StartWhileASecondInstanceRunsTellsItToStartTooButNotWhenStartedRemotely) {
    ScopedRuntimeFolder runtime;
    TempDir dir;
    const std::string log = dir.file("peer.log");
    // The peer program inherits these variables, so they have to be set before it is started. One
    // gives its window title, by which it is found, the other the file in which it notes received
    // messages.
    ScopedEnv title("QVX_PEER_TITLE", "Measurements");
    ScopedEnv logEnv("QVX_PEER_LOG", log.c_str());
    QvxProcessStart start;
    start.argv = {kWindowPeerProgram};
    // The peer ends with the test, whatever the test's outcome.
    struct Peer {
        HANDLE h;
        // Ends the process, waits up to five seconds until it is gone and only then closes the
        // handle, which the first two steps still need. A null handle, from a failed start, is
        // left alone.
        ~Peer() {
            if (h) {
                TerminateProcess(h, 1);
                WaitForSingleObject(h, 5000);
                CloseHandle(h);
            }
        }
    } peer{QvxStartProcess(start, nullptr)};
    ASSERT_NE(peer.h, nullptr);
    // The other process needs time to open its window, so it is looked for every 20 ms, for about
    // ten seconds at most.
    for (int waited = 0; waited < 10000 && !FindForeignMeasurementsWindow(); waited += 20)
        Sleep(20);
    ASSERT_NE(FindForeignMeasurementsWindow(), nullptr);

    NewDocument(1);
    CSndView* v = ViewOf(0);
    // If a remotely started instance passed the start on, two instances would keep starting each
    // other. The log must therefore be empty here.
    v->SendMessage(WM_COMMAND, 33163); // started by another instance: tells no one
    EXPECT_EQ(ReadFile(log), "");
    v->SendMessage(WM_COMMAND, 33075);
    // 20024 and 18, each with 0.50000006 (0x3f000001); the stop before the start is not forwarded.
    // Each line: the carrier's dwData, the byte count, whether a sender was named, the bytes.
    auto records = [&] {
        // The file is read anew on each call, so the same lambda shows the log before and after
        // the stop. It removes the first word of a line, up to the first blank, and keeps the rest
        // for the comparison.
        std::string out;
        std::istringstream lines(ReadFile(log));
        for (std::string line; std::getline(lines, line);)
            out += line.substr(line.find(' ') + 1) + "\n";
        return out;
    };
    // The numbers are little-endian: 38 4e 00 00 is 0x4e38 = 20024, 12 00 00 00 is 18, and 01 00
    // 00 3f is the float 0x3f000001. The 48 hex digits are the 24 bytes of one record.
    EXPECT_EQ(records(), "24 0 384e00000100003f00000000000000000000000000000000\n"
                         "24 0 120000000100003f00000000000000000000000000000000\n");
    v->SendMessage(WM_COMMAND, 33076);
    // The stop is command 17, 0x11, with an argument of zero. It is searched for in the log,
    // because the lines of the start are still there.
    EXPECT_NE(records().find("24 0 110000000000000000000000000000000000000000000000\n"), std::string::npos);
}

TEST_F(LevelCommands, RemoteCommands17And18StopAndStartWithoutForwarding20024SetsTheParameter) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    InstallAnalyser(0, &analyser);
    auto send = [&](int command, float arg) {
        CRemoteCommand c;
        c.m_nCommand = command;
        c.SetFloatArg(0, arg);
        // The structure only points to the local record. That is enough, because SendMessage
        // returns after the view has handled the message.
        COPYDATASTRUCT data{1, sizeof c, &c};
        v->SendMessage(WM_VIEW_REMOTE_CMD, 0, reinterpret_cast<LPARAM>(&data));
    };
    send(20024, 0.50000006f);
    // The parameter is a double made from a float, so the expected value takes the same way; the
    // literal 0.50000006 as a double would be a slightly different number.
    EXPECT_DOUBLE_EQ(analyser.m_dParameter, static_cast<double>(0.50000006f));
    send(18, 0.50000006f);
    EXPECT_EQ(analyser.m_bEnabled, 1);
    EXPECT_EQ(v->m_bSPLStartedHere, 1);
    // A remote stop has the same effect as one by the user: the analyser is switched off and the
    // stop request is noted.
    send(17, 0.0f);
    EXPECT_EQ(analyser.m_bEnabled, 0);
    EXPECT_EQ(v->m_nSPLStopRequest, 1);
}

TEST_F(LevelCommands, SaveOfALongtermMeasurementOnlyTellsThatItIsSavedAutomatically) {
    // Notes each export as "channel path" instead of writing files. Its blocks are reported as
    // present, because without them the commands would be greyed and the test would see nothing.
    class SavingLogger : public TestLogger {
    public:
        bool IsLongtermMeasurement(int) override { return longterm; }
        int64_t GetBlockCount(int) override { return 12; } // Save and View results enabled
        bool ExportAll(int channel, const CString& path) override {
            exports.push_back(std::to_string(channel) + " " + path.GetString());
            return true;
        }
        bool longterm = true;
        std::vector<std::string> exports;
    } saving;
    SetViewLoggerNeighbour(&saving);
    TempDir dir;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 33073);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "This is a longterm measurement. All data is saved automatically!\nPlease refer to the "
              "special functions for longterm measurements.");
    EXPECT_TRUE(saving.exports.empty());
    // Viewing the results is answered with a message for a long-term measurement as well, so a
    // second box appears.
    v->SendMessage(WM_COMMAND, 33077);
    EXPECT_EQ(boxes.size(), 2u);

    // Three channels: the first in the folder, the others in their channel folders.
    saving.longterm = false;
    engine.m_nSPLChannels = 3;
    const CString folder = dir.file("Messung").c_str();
    // The measurement folder is made by the test; the channel folders inside it are expected from
    // the save itself.
    CreateDirectoryLong(folder);
    EXPECT_EQ(v->SaveSPLMeasurement(folder), 3);
    ASSERT_EQ(saving.exports.size(), 3u);
    // The wizard's position name follows each channel's folder.
    const std::string base = dir.file("Messung");
    // substr(2) cuts off the channel digit and the blank that the logger put in front of the path.
    EXPECT_EQ(std::filesystem::path(saving.exports[0].substr(2)).parent_path().string(), base);
    for (int ch = 1; ch < 3; ++ch) {
        const std::filesystem::path channelFolder =
            std::filesystem::path(saving.exports[ch].substr(2)).parent_path();
        EXPECT_EQ(channelFolder.parent_path().string(), base);
        EXPECT_TRUE(std::filesystem::is_directory(channelFolder)) << channelFolder;
    }

    // Without the room manager each file is named after the measurement folder, inside it.
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    // The wizard settings are shared by the whole process, so the flag is remembered and put back
    // before the assertions, one of which may leave the test early.
    const int usedManager = wizard.m_bUseManager;
    wizard.m_bUseManager = 0;
    saving.exports.clear();
    EXPECT_EQ(v->SaveSPLMeasurement(folder), 3);
    wizard.m_bUseManager = usedManager;
    ASSERT_EQ(saving.exports.size(), 3u);
    EXPECT_EQ(saving.exports[0], "0 " + dir.file("Messung/Messung"));
    // Folder names count from one and the logger's channels from zero, so channel 1 goes to CH2.
    // The first channel has no folder of its own.
    EXPECT_EQ(saving.exports[1], "1 " + dir.file("Messung/CH2/Messung"));
    EXPECT_EQ(saving.exports[2], "2 " + dir.file("Messung/CH3/Messung"));
    SetViewLoggerNeighbour(&logger);
}

namespace {
// An application with measuring ranges. The two switches let a test take the ranges away, which
// the commands see as a null pointer, or withdraw the service menu.
class RangeApp : public TestApp {
public:
    CSPL_Range_settings* GetRangeSettings() override { return withRanges ? &ranges : nullptr; }
    // The capsule commands are service commands: enabled once the access code is entered.
    bool GetServiceMenuFlag() override { return service; }
    CSPL_Range_settings ranges;
    bool withRanges = true;
    bool service = true;
};
} // namespace

TEST_F(LevelCommands, EnteringASensitivitySetsTheCalibrationOffsetAndWithoutRangesNothingRuns) {
    RangeApp rangeApp;
    rangeApp.ranges.m_nRanges = 1;
    rangeApp.ranges.m_dRefVoltage = 1.0;
    rangeApp.ranges.m_dRefRMS_dB = 0.0;
    SetViewAppNeighbour(&rangeApp);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Before the access code the command is greyed and does not run, whoever sends it.
    rangeApp.service = false;
    // Counted beforehand, as other dialogs may already be listed; only an additional one would
    // show that the command ran.
    const size_t shown = ShownDialogs().size();
    v->SendMessage(WM_COMMAND, 33130);
    EXPECT_EQ(ShownDialogs().size(), shown);
    EXPECT_EQ(engine.m_bCalibrated, 0);
    rangeApp.service = true;
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(dynamic_cast<CCalibrationRefLevelDlg&>(d).m_strUnit, "mV/Pa");
        TypeDlgItemText(d, 610, "50");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33130);
    EXPECT_EQ(engine.m_bCalibrated, 1);
    // 94 dB is the level of 1 Pa. A sensitivity of 50 mV/Pa gives 0.05 V there, which is -26.02
    // dB, so the offset is 94 + 26.02 = 120.02 dB.
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 94.0 - 20.0 * std::log10(0.05), 1e-4);
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 120.02, 0.005);
    // The factor is the same offset as an amplitude, about a million. It is compared as a ratio,
    // so the tolerance is relative to its size.
    EXPECT_NEAR(engine.m_fCalibrationFactor / std::pow(10.0, engine.m_fCalibrationOffset_dB / 20.0), 1.0,
                1e-6);
    EXPECT_DOUBLE_EQ(rangeApp.ranges.m_dSensitivity, 50.0);
    EXPECT_TRUE(boxes.empty());

    // The service flag stays on, so these commands do run and have to notice the absent ranges
    // themselves, with one message each and no dialog.
    rangeApp.withRanges = false;
    for (UINT id : {33129u, 33130u, 33132u}) {
        boxes.clear();
        v->SendMessage(WM_COMMAND, id);
        ASSERT_EQ(boxes.size(), 1u) << id;
        EXPECT_EQ(boxes[0], "No sensor calibration data available.");
    }
    SetViewAppNeighbour(&app);
}

TEST_F(LevelCommands, TheUSBMicInfoShowsTheStoredSerialAndTheResetClearsIt) {
    // The serial number is stored in the user's configuration; this gives the test a place of its
    // own, so a real setting is neither read nor changed.
    ScopedConfigHome home;
    CInterfaceRegSettings().setUserSerial(40123);
    RangeApp rangeApp;
    rangeApp.ranges.m_nRanges = 2;
    rangeApp.ranges.m_dSensitivity = 48.256;
    SetViewAppNeighbour(&rangeApp);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 33179);
    v->SendMessage(WM_COMMAND, 33172);
    EXPECT_EQ(CInterfaceRegSettings().getUserSerial(), 0);
    v->SendMessage(WM_COMMAND, 33179);
    // Only the info command shows a box; the reset between the two works silently. The sensitivity
    // 48.256 is printed with two decimals, as 48.26.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Mic Serial #40123 48.26mv/Pa", "Mic Serial #0 48.26mv/Pa"}));

    // Without ranges both answer that there is no calibration, and the serial stays.
    CInterfaceRegSettings().setUserSerial(7);
    rangeApp.withRanges = false;
    boxes.clear();
    v->SendMessage(WM_COMMAND, 33179);
    v->SendMessage(WM_COMMAND, 33172);
    EXPECT_EQ(boxes, std::vector<std::string>(2, "No sensor calibration data available."));
    EXPECT_EQ(CInterfaceRegSettings().getUserSerial(), 7);
    SetViewAppNeighbour(&app);
}

namespace {
// An input whose first-channel level follows the selected measuring range: the meters read the
// uncalibrated level of the range plus the engine's calibration offset.
class RangeInput : public TestLogger {
public:
    explicit RangeInput(const CSoundIn& engine) : m_engine(engine) {}
    double GetWidebandValue(int, int kind, int) override {
        // The A level lies 3 dB below the others, so a reading taken from the wrong meter shows.
        // The level is looked up at every call, which lets a range change act at the next reading.
        const double uncalibrated = levels[static_cast<size_t>(range)] + (kind == kMeterA ? -3.0 : 0.0);
        const double offset = m_engine.m_bCalibrated == 1 ? m_engine.m_fCalibrationOffset_dB : 0.0;
        // Meters deliver amplitudes, so the dB value is turned back with 10^(x/20); the view takes
        // the logarithm again.
        return std::pow(10.0, (uncalibrated + offset) / 20.0);
    }
    std::vector<double> levels;
    int range = 0;

private:
    const CSoundIn& m_engine;
};

// Links the application's range selection to the input, as a real device would: choosing range 1
// makes the next reading use the second level. It also notes the order of the selected ranges and
// of the mixer volumes.
class RangeSwitchingApp : public RangeApp {
public:
    explicit RangeSwitchingApp(RangeInput& input) : m_input(input) {}
    int SetSPL_range(int index) override {
        selected.push_back(index);
        m_input.range = index;
        return 1;
    }
    void ApplyMixerSettings(double volume, int mute, int agc, double volumeCh2) override {
        // The mixer measurement runs beside the test, which asks for the volumes meanwhile.
        // Writing and copying the list therefore take the same lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        volumes.push_back(volume);
        EXPECT_EQ(mute, 0);
        EXPECT_EQ(agc, 0);
        EXPECT_EQ(volumeCh2, -1.0);
    }
    std::vector<double> Volumes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return volumes;
    }
    std::vector<int> selected;

private:
    RangeInput& m_input;
    std::mutex m_mutex;
    std::vector<double> volumes;
};

// Filled without a lock, so RecordCalibrationWait suits only commands that wait on the test's own
// thread. The mixer tests install ShortCalibrationWait instead.
std::vector<DWORD> g_calibrationWaits;
// Atomic, because the test changes it while the mixer measurement may read it. At 0 the short wait
// returns at once.
std::atomic<int> g_calibrationWaitMs{0};
void RecordCalibrationWait(DWORD ms) {
    g_calibrationWaits.push_back(ms);
}
void ShortCalibrationWait(DWORD) {
    if (const int ms = g_calibrationWaitMs.load())
        Sleep(static_cast<DWORD>(ms));
}

// Three measuring ranges whose levels are 20 dB apart, a stored reference, and an input that
// follows the selected range. The calibration's waits are replaced by a hook, so a test checks
// their lengths without spending the seconds.
class CapsuleRanges : public LevelCommands {
protected:
    void SetUp() override {
        LevelCommands::SetUp();
        g_calibrationWaits.clear();
        CSndView::s_pfnCalibrationWait = RecordCalibrationWait;
        input.levels = {-51.0, -31.0, -11.0};
        rangeApp.ranges.m_nRanges = 3;
        // The selected range is the last one, not 0. A command that starts on range 0 and restores
        // the old state is thereby seen to select 2 again.
        rangeApp.ranges.m_nCurrentRange = 2;
        rangeApp.ranges.m_dRefVoltage = 0.5;
        rangeApp.ranges.m_dRefRMS_dB = -50.5;
        rangeApp.ranges.m_dSensitivity = 40.0;
        rangeApp.ranges.makeTable(3, 1);
        SetViewLoggerNeighbour(&input);
        SetViewAppNeighbour(&rangeApp);
        InstallAnalyser(0, &analyser);
        engine.m_dCalibratorLevel_dB = 94.0;
    }
    void TearDown() override {
        // The hook is static and outlives the test, so the real wait is put back for whatever runs
        // next.
        CSndView::s_pfnCalibrationWait = [](DWORD ms) { Sleep(ms); };
        SetViewLoggerNeighbour(&logger);
        SetViewAppNeighbour(&app);
        LevelCommands::TearDown();
    }
    // Answers the two entries of the calibration ("Input SPL", "Input voltage"); an empty text cancels.
    void Answer(const char* spl, const char* voltage) {
        for (const char* value : {spl, voltage}) {
            PushDialogScript([value](CDialog& d) {
                if (!*value) {
                    ClickDlgButton(d, IDCANCEL);
                    return;
                }
                TypeDlgItemText(d, 610, value);
                ClickDlgButton(d, IDOK);
            });
            // After a cancelled entry no further dialog opens. A script pushed for it would be
            // left over and fail TearDown.
            if (!*value)
                break;
        }
    }
    // Declared before rangeApp, which keeps a reference to it: members are built in this order and
    // destroyed in the reverse one.
    RangeInput input{engine};
    RangeSwitchingApp rangeApp{input};
};
} // namespace

TEST_F(CapsuleRanges, CalibratingAllRangesTakesTheReferenceOnRangeZeroAndEachRangesOffset) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The voltage is typed in mV and stored in V: 1000 becomes a reference voltage of 1.0.
    Answer("94", "1000");
    v->SendMessage(WM_COMMAND, 33131);
    EXPECT_EQ(rangeApp.selected, (std::vector<int>{0, 1, 2}));
    EXPECT_DOUBLE_EQ(rangeApp.ranges.m_dRefVoltage, 1.0);
    EXPECT_NEAR(rangeApp.ranges.m_dRefRMS_dB, -51.0, 1e-4);
    EXPECT_EQ(engine.m_bCalibrated, 1);
    // Range 0 reads -51 dB without calibration while the calibrator gives 94 dB, so the offset is
    // 94 - (-51) = 145 dB.
    EXPECT_NEAR(engine.m_fCalibrationOffset_dB, 145.0, 1e-4);
    EXPECT_NEAR(engine.m_fCalibrationFactor, std::pow(10.0, 145.0 / 20.0),
                1e-3 * std::pow(10.0, 145.0 / 20.0));
    ASSERT_NE(rangeApp.ranges.getEntry(2), nullptr);
    // A range's offset is its distance from range 0: -31 - (-51) = 20 dB and -11 - (-51) = 40 dB.
    EXPECT_NEAR(rangeApp.ranges.getEntry(1)->m_dScaleOffset_dB, 20.0, 1e-3);
    EXPECT_NEAR(rangeApp.ranges.getEntry(2)->m_dScaleOffset_dB, 40.0, 1e-3);
    // The reference gain lies in -52 .. -50 dB: no warning; the values go to the clipboard.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(GetClipboardText(), "1.000 -51.00 20.00 40.00 ");
    // Each further range settles 3 s after its measured values were cleared.
    EXPECT_EQ(std::count(g_calibrationWaits.begin(), g_calibrationWaits.end(), 3000u), 2);
}

TEST_F(CapsuleRanges, AVoltageOfZeroIsRefusedAndAStrangeGainIsReported) {
    // Range 0 now reads -20 dB, far from the expected gain, which is what causes the warning in
    // the second half.
    input.levels = {-20.0, -10.0, 0.0};
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The entry refuses a voltage of 0; given up, the stored reference and calibration stay.
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 610, "94");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, 610, "0");
        ClickDlgButton(d, IDOK);
        // OK with 0 must leave the dialog open: its window still exists, and only Cancel ends the
        // entry.
        EXPECT_TRUE(d.GetSafeHwnd() != nullptr);
        ClickDlgButton(d, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 33131);
    EXPECT_DOUBLE_EQ(rangeApp.ranges.m_dRefVoltage, 0.5);
    EXPECT_DOUBLE_EQ(rangeApp.ranges.m_dRefRMS_dB, -50.5);
    EXPECT_EQ(engine.m_bCalibrated, 0);
    EXPECT_EQ(engine.m_fCalibrationOffset_dB, 0.0f);
    // The single box comes from the refused entry; giving up the calibration adds none.
    EXPECT_EQ(boxes.size(), 1u);

    // A reference gain outside -52 .. -50 dB is stored anyway, with the warning.
    boxes.clear();
    Answer("94", "1000");
    v->SendMessage(WM_COMMAND, 33131);
    EXPECT_NEAR(rangeApp.ranges.m_dRefRMS_dB, -20.0, 1e-4);
    ASSERT_EQ(boxes.size(), 1u);
    // The message carries the same values as the clipboard: 1 V, the reference -20 dB, and the
    // offsets -10 + 20 = 10 and 0 + 20 = 20.
    EXPECT_EQ(boxes[0],
              "the values seems to be strange!!!!!!! 1.000 -20.00 10.00 20.00  copied to clipboard");
}

TEST_F(CapsuleRanges, CancellingAnEntryRestoresTheCalibrationAndTheRange) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Odd values on purpose: no calibration of these levels gives them, so finding them again
    // means that the old state was restored.
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 101.5f;
    engine.m_fCalibrationFactor = 7.0f;
    // Cancels once at the first entry and once at the second, after the level has been accepted.
    // Both must end the same way.
    for (const auto& answers : {std::pair<const char*, const char*>{"", ""}, {"94", ""}}) {
        rangeApp.selected.clear();
        Answer(answers.first, answers.second);
        v->SendMessage(WM_COMMAND, 33131);
        // Range 0 is selected for the reference measurement, then range 2, which was active
        // before. Range 1 is not touched.
        EXPECT_EQ(rangeApp.selected, (std::vector<int>{0, 2})) << answers.first;
        EXPECT_EQ(engine.m_bCalibrated, 1);
        EXPECT_EQ(engine.m_fCalibrationOffset_dB, 101.5f);
        EXPECT_EQ(engine.m_fCalibrationFactor, 7.0f);
        EXPECT_DOUBLE_EQ(rangeApp.ranges.m_dRefRMS_dB, -50.5);
    }
}

TEST_F(CapsuleRanges, MeasuringAllRangesListsTheirLevelsAfterTheirWaits) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 145.0f;
    rangeApp.ranges.m_nRanges = 2;
    v->SendMessage(WM_COMMAND, 33225);
    // The calibrated level is the range's level plus the offset: -51 + 145 = 94 and -31 + 145 =
    // 114. The A column is 3 dB lower, and the last column repeats the level without the offset.
    const std::string text = "Ref Voltage 0.500V 40.000mV/Pa\nRange\tSPL Z dB\tSPL AdB\tREF Z FS dB\n"
                             "0\t94.00\t91.00\t-51.00\n1\t114.00\t111.00\t-31.00\n";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], text + " copied to clipboard");
    EXPECT_EQ(GetClipboardText(), text.c_str());
    EXPECT_EQ(rangeApp.selected, (std::vector<int>{0, 1}));
    // One wait of eight seconds for each of the two ranges; the third one is left out because
    // m_nRanges was lowered to 2.
    EXPECT_EQ(std::count(g_calibrationWaits.begin(), g_calibrationWaits.end(), 8000u), 2);

    rangeApp.withRanges = false;
    boxes.clear();
    for (UINT id : {33131u, 33225u, 33133u})
        v->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(boxes, std::vector<std::string>(3, "No sensor calibration data available."));
}

TEST_F(CapsuleRanges, TheMixerCurveIsWrittenAsTableAndPicture) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    const CString config = GetAppFolderTree().GetPath(FOLDER_CONFIG);
    std::filesystem::create_directories(config.GetString());
    // Replaces the fixture's recording hook; with its milliseconds at 0 the 101 steps run without
    // pauses.
    CSndView::s_pfnCalibrationWait = ShortCalibrationWait;
    NewDocument(1);
    // A new document starts from the engine's defaults, uncalibrated: calibrated afterwards.
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = 100.0f;
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 33133);
    // State 2 marks the end of the measurement. The loop keeps handling the window's messages
    // while it waits, and gives up after 2000 rounds so that a stuck measurement fails the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && v->m_nMixerState.load() != 2; ++i) {
        Pump();
        Sleep(5);
    }
    ASSERT_EQ(v->m_nMixerState.load(), 2);
    const std::vector<double> volumes = rangeApp.Volumes();
    // One step for each whole percent from 0 to 100, both ends included, which makes 101.
    ASSERT_EQ(volumes.size(), 101u);
    EXPECT_EQ(volumes.front(), 0.0);
    EXPECT_EQ(volumes.back(), 100.0);
    std::ifstream cal(std::filesystem::path(config.GetString()) / "mixer.cal");
    std::vector<std::string> lines;
    for (std::string line; std::getline(cal, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 101u);
    // Corrected (without the calibration offset) and uncorrected levels.
    EXPECT_EQ(lines[0], "0\t-51.00\t 49.00");
    EXPECT_EQ(lines[100], "100\t-51.00\t 49.00");
    std::ifstream png(std::filesystem::path(config.GetString()) / "mixer.png", std::ios::binary);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes are the letters
    // PNG.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(CapsuleRanges, ClosingTheViewStopsTheMixerMeasurementBetweenTwoSteps) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    std::filesystem::create_directories(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString());
    CSndView::s_pfnCalibrationWait = ShortCalibrationWait;
    // Five milliseconds for each wait keep the measurement going long enough to close the view in
    // the middle of it.
    g_calibrationWaitMs = 5;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 33133);
    // Waits for three steps, so that the measurement is certainly under way when the document is
    // closed.
    for (int i = 0; i < 2000 && rangeApp.Volumes().size() < 3; ++i)
        Sleep(2);
    doc->OnCloseDocument();
    Pump();
    const size_t steps = rangeApp.Volumes().size();
    EXPECT_GE(steps, 3u);
    EXPECT_LT(steps, 101u);
    // Ten times the length of one wait: a measurement that was still running would have added
    // further steps by then.
    Sleep(50);
    EXPECT_EQ(rangeApp.Volumes().size(), steps);
    // An interrupted measurement must not leave a table behind, as it would hold only a part of
    // the curve.
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::path(GetAppFolderTree().GetPath(FOLDER_CONFIG).GetString()) / "mixer.cal"));
    g_calibrationWaitMs = 0;
}

TEST_F(LevelCommands, ASteadyInputMakesWaitForStableLevelReturnAfterItsSecondReading) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    logger.aValue = 0.1; // -20 dB, steady
    const DWORD start = GetTickCount();
    // The arguments are channel 0, a wait of 0.15 s and a time-out of 4 s. Two equal readings are
    // enough, so the steady level is returned after one wait, well within the limit of 1.5 s
    // checked next.
    EXPECT_NEAR(v->WaitForStableLevel(0, 0.15, 4.0), -20.0, 1e-9);
    EXPECT_LT(GetTickCount() - start, 1500u); // one wait of 150 ms, far from the time-out
}

namespace {
// Channel 1's recording as the viewer's selection dialog reads it: widebands Z, A, C, two bands.
class HeaderLogger : public TestLogger {
public:
    class Header : public CMeasurementPointsMemory {
    public:
        int64_t GetMemoryNeed(int, bool) const override { return 0; }
        int GetWidebandCount() const override { return 3; }
        // The index itself is the weighting code, so the three entries are 0, 1 and 2, for Z, A
        // and C.
        int GetWidebandWeighting(int index) const override { return index; }
        int GetBandCount() const override { return 2; }
        double GetBandCentre(int index) const override { return index == 0 ? 500.0 : 1000.0; }
        int64_t GetBlockCount() const override { return 360; }
        double GetBlockInterval() const override { return 10.0; }
    };
    std::unique_ptr<CMeasurementPointsMemory> GetLoggerHeader(int channel) override {
        // Notes which channel was asked for. The header it returns is a new object that reports
        // 360 blocks whatever the logger's own count is, so a test can empty the logger while the
        // dialog still works on its header.
        asked.push_back(channel);
        return std::make_unique<Header>();
    }
    int64_t GetBlockCount(int) override { return blocks; }
    std::vector<int> asked;
    int64_t blocks = 360;
};
} // namespace

TEST_F(LevelCommands, ViewResultsChoosesTheViewersQuantityWithChannelOnesLogger) {
    HeaderLogger header;
    SetViewLoggerNeighbour(&header);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The stored choice the dialog must show: weighting 1 is entry 1 of the weightings, and 1000
    // Hz is entry 2 of the centres, after entry 0 and the 500 Hz band.
    v->m_pSettings->longTermSelect1 = 8193;
    v->m_pSettings->longTermSelect2 = 1;
    v->m_pSettings->m_longTermValue = 1000.0;
    PushDialogScript([](CDialog& d) {
        auto* weightings = static_cast<CComboBox*>(d.GetDlgItem(IDC_SVS_WEIGHTING));
        EXPECT_EQ(weightings->GetCount(), 3);
        EXPECT_EQ(weightings->GetCurSel(), 1);
        EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(IDC_SVS_CENTRE))->GetCurSel(), 2);
        SelectDlgItem(d, IDC_SVS_TYPE, 2); // "SPL Slow"
        SelectDlgItem(d, IDC_SVS_CENTRE, 0);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33077);
    EXPECT_EQ(header.asked, std::vector<int>{0});
    // Entry 2 of the types is stored as 8194. The centre entry 0 stands for no single band and is
    // stored as -1.
    EXPECT_EQ(v->m_pSettings->longTermSelect1, 8194);
    EXPECT_EQ(v->m_pSettings->longTermSelect2, 1);
    EXPECT_EQ(v->m_pSettings->m_longTermValue, -1.0);
    EXPECT_EQ(v->GetViewMode(), 271);

    // OK once channel 1's blocks are gone (chosen while it held some) changes nothing.
    PushDialogScript([&header](CDialog& d) {
        // The blocks vanish while the dialog is open. The command was allowed when it began, so
        // the count has to be looked at again after OK.
        header.blocks = 0;
        SelectDlgItem(d, IDC_SVS_TYPE, 1);
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33077);
    EXPECT_EQ(v->m_pSettings->longTermSelect1, 8194);
    // Without blocks the command is greyed: no dialog.
    const size_t shown = ShownDialogs().size();
    v->SendMessage(WM_COMMAND, 33077);
    EXPECT_EQ(ShownDialogs().size(), shown);
    SetViewLoggerNeighbour(&logger);
}

namespace {
// Owns the station settings that the dialog edits, so the test can tell what reached the
// application from what reached only the file.
class StationApp : public TestApp {
public:
    TA_Laerm_Server_settings* GetStationSettings() override { return &station; }
    TA_Laerm_Server_settings station;
};
} // namespace

TEST_F(LevelCommands, TheRtaTextLoggerEditsTheApplicationsStationSettings) {
    TempDir dir;
    ScopedFolderTreeRoot root(dir.path());
    const CString file = GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG);
    std::filesystem::create_directories(std::filesystem::path(file.GetString()).parent_path());
    // Written before the command runs. The settings object does not hold this name yet, so finding
    // it in the dialog proves that the file is loaded first.
    std::ofstream(file.GetString())
        << "[TA_Laerm_Server_settings]\nAutolog File Name=stored\nAutolog Intervall=30\n";
    StationApp station;
    SetViewAppNeighbour(&station);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& d) {
        CString name;
        d.GetDlgItemText(IDC_RTA_FILE_NAME, name);
        EXPECT_STREQ(name, "stored"); // loaded from the file first
        TypeDlgItemText(d, IDC_RTA_FILE_NAME, "log1");
        TypeDlgItemText(d, IDC_RTA_INTERVAL, "5");
        ClickDlgButton(d, IDC_RTA_SAVE);
        ClickDlgButton(d, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 33169);
    // Save followed by Cancel splits the two targets: the file has the new name, while the
    // application keeps the one loaded before.
    EXPECT_STREQ(station.station.m_autologFileName, "stored");
    EXPECT_NE(ReadFile(file.GetString()).find("Autolog File Name=log1"), std::string::npos);

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_RTA_FILE_NAME, "log2");
        TypeDlgItemText(d, IDC_RTA_INTERVAL, "10");
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 33169);
    // OK is the opposite case: the application takes over the name and the interval, and the file
    // keeps what the earlier Save wrote.
    EXPECT_STREQ(station.station.m_autologFileName, "log2");
    EXPECT_EQ(station.station.m_autologInterval, 10.0);
    EXPECT_NE(ReadFile(file.GetString()).find("Autolog File Name=log1"),
              std::string::npos); // OK writes nothing
    SetViewAppNeighbour(&app);
}

// The level histories have the length of the engine's last open; a longer span set since (as a loaded
// set-up does) is drawn without reading beyond them.
TEST_F(LevelCommands, ALongerSpanThanTheOpenedHistoriesIsDrawnWithinThem) {
    CSndView* v = LevelMonitorView(50);
    v->OnStart();
    ASSERT_EQ(engine.m_nLevelHistoryAllocated, 50);
    // Raised after the engine has opened: the settings now ask for 5000 points, but the histories
    // still hold 50. Drawing has to go by the allocated length.
    engine.m_LevelMonitor.samples = 5000;
    v->SndViewUpdate();
    v->Invalidate();
    // Invalidate only marks the window; UpdateWindow makes it paint now, before the point count is
    // read.
    v->UpdateWindow();
    EXPECT_LE(v->m_pPlot->GetPointCount(), 50);
    v->OnStop();
}

// A trace of a steady -20 dB level (an RMS of 0.1) with some of its points measured: every drawn point
// lies at -20 dB and the trace ends at the newest one; the points still to come are not drawn.
TEST_F(LevelCommands, TheLevelTraceEndsAtItsNewestMeasuredPoint) {
    CSndView* v = LevelMonitorView(50);
    // With an axis from -80 to 0 dB the level of -20 dB lies well inside the plot and is not
    // clipped at an edge.
    v->m_pSettings->axes[MODE_ENERGY_TIME].yMin = -80.0;
    v->m_pSettings->axes[MODE_ENERGY_TIME].yMax = 0.0;
    v->OnStart();
    ASSERT_EQ(engine.m_nLevelHistoryAllocated, 50);
    // OnStart is needed only to allocate the histories. The engine is stopped before they are
    // filled, so they hold nothing but the test's values.
    v->OnStop();
    CPlotEngine& plot = *v->m_pPlot;
    // A single point, a partly filled history and a full one, where the write position equals the
    // length of 50.
    for (int written : {1, 10, 50}) {
        // Clearing comes first, so that nothing from the previous round lies behind the newest
        // point.
        engine.ClearLevelMonitors();
        std::fill(engine.m_LevelHistory[0].history, engine.m_LevelHistory[0].history + written, 0.1f);
        engine.m_nLevelWritePos = written;
        engine.m_nLevelPoints = written;
        v->SndViewUpdate();
        v->Invalidate();
        v->UpdateWindow();
        EXPECT_EQ(plot.GetPointCount(), written);
        // Even one measured point gives at least two columns, so there is a line to be drawn.
        ASSERT_GE(plot.m_columnCount, 2) << written;
        POINT level, newest;
        plot.ValueToPixel(&level, 0.0, -20.0);
        // Points count from zero, so the newest of the written ones has the index written - 1. The
        // plot's own conversion gives the expected pixel.
        plot.ValueToPixel(&newest, plot.GetXValue(written - 1), -20.0);
        // Pixel rows count downwards: a smaller y than the bottom means that the -20 dB line lies
        // above the lower edge, and not on it as a missing value could.
        ASSERT_LT(level.y, plot.m_plot.bottom);
        const POINT* trace = plot.m_curvePoints[0];
        for (int k = 0; k < plot.m_columnCount; ++k)
            EXPECT_EQ(trace[k].y, level.y) << written << " points, column " << k;
        EXPECT_EQ(trace[plot.m_columnCount - 1].x, newest.x) << written;
    }
    engine.ClearLevelMonitors();
    v->SndViewUpdate();
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_EQ(plot.GetPointCount(), 0) << "nothing measured, nothing drawn";
}
