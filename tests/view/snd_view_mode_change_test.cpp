// The mode change's hand-over to the plot beyond axes and units: drawing styles, read-outs, markers,
// channels from the logger, the status bar's boxes and the "default.ini" request.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/spl_range_settings.h"
#include "live_view_fixture.h"
#include "platform/framework/client_dc.h"
#include "plot/measure_rect.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

using ModeChange = live_view::Fixture;

// An application whose status bar and boxes note what the view puts into them.
class StatusApp : public CViewAppNeighbour {
public:
    // The answer is fixed, so a view that asks whether there is a status bar is told yes, and its
    // pane and box calls can be recorded below.
    bool HasStatusBar() override { return true; }
    void SetStatusPane(int pane, const CString& text) override { panes[pane] = text.GetString(); }
    // Emptying the list here means that it holds just the entries added since the last reset. A
    // refill that skipped the reset would show up as a list twice as long.
    void ResetRangeBox() override { ranges.clear(); }
    void AddRangeBoxEntry(const CString& text) override { ranges.push_back(text.GetString()); }
    void SelectRangeBoxEntry(int index) override { rangeSelection = index; }
    int GetSmoothingEntry() override { return smoothing; }
    // The counter goes up on each call, even when the index is the one already shown. That lets a
    // test tell a needless selection from none at all, which the index alone could not.
    void SelectSmoothingEntry(int index) override {
        smoothing = index;
        ++smoothingChanges;
    }
    // The pane number is used as an index without a range check, so it has to stay within 0 to 7.
    std::string panes[8];
    std::vector<std::string> ranges;
    // The value -1 means that no entry has been selected yet. It differs from index 0, so a
    // missing selection cannot pass for a choice of the first entry.
    int rangeSelection = -1;
    int smoothing = 0;
    int smoothingChanges = 0;
};

} // namespace

// Each row of the table switches one thing on, runs the mode change and compares the style number
// the plot was given. Several causes share a style: the scope, the pulse histogram, the manual
// plot and the envelope reduction all lead to 3, so a failure prints the name of the row.
TEST_F(ModeChange, DrawingStyleFollowsTheModeAndTheDisplaySheetsReduction) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const struct {
        const char* name;
        std::function<void()> set;
        int style;
    } cases[] = {
        {"spectrum", [] {}, 0},
        {"scope", [this] { engine.m_bScope = 1; }, 3},
        {"impedance", [this] { engine.m_bImpedance = 1; }, 1},
        {"pulse histogram", [this] { engine.m_PulseHistogram[1].m_bEnabled = 1; }, 3},
        {"manual x/y", [v] { v->m_pSettings->mode281 = 1; }, 3},
        {"maximum", [v] { v->m_pSettings->decimateMode = 1; }, 5},
        {"minimum", [v] { v->m_pSettings->decimateMode = 2; }, 4},
        {"largest magnitude", [v] { v->m_pSettings->decimateMode = 3; }, 0},
        {"average", [v] { v->m_pSettings->decimateMode = 4; }, 1},
        {"sum", [v] { v->m_pSettings->decimateMode = 5; }, 6},
        {"envelope", [v] { v->m_pSettings->decimateMode = 6; }, 3},
        {"off", [v] { v->m_pSettings->decimateMode = 7; }, 1},
        {"reduction over the scope",
         [this, v] {
             // Alone, the scope gives style 3 and reduction 1 gives style 5. With both set the
             // expected 5 shows that the display sheet's reduction outranks the mode.
             engine.m_bScope = 1;
             v->m_pSettings->decimateMode = 1;
         },
         5},
    };
    for (const auto& c : cases) {
        // All rows share one engine and one view, so every switch a row may set goes back to zero
        // first. Without this the scope from the second row would still be on in the impedance row
        // and decide its style.
        engine.m_bScope = engine.m_bImpedance = 0;
        engine.m_PulseHistogram[1].m_bEnabled = 0;
        v->m_pSettings->mode281 = 0;
        v->m_pSettings->decimateMode = 0;
        c.set();
        v->ModeChange();
        EXPECT_EQ(v->m_pPlot->m_reductionMode, c.style) << c.name;
    }
}

TEST_F(ModeChange, ANewViewsOscilloscopeShowsTheSignalLinearlyAndItsSpectrumInDecibels) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const struct {
        const char* name;
        int scope;
        int decibels;
        double yMin, yMax; // the displayed range
    } cases[] = {{"scope", 1, 0, -1.1, 1.1}, {"spectrum", 0, 1, -100.0, 10.0}};
    // The scope comes first and the spectrum second on the same view. The second row therefore
    // also proves that the linear range -1.1 to 1.1 does not carry over into the decibel display,
    // which has to show -100 to 10.
    for (const auto& c : cases) {
        engine.m_bScope = c.scope;
        v->ModeChange();
        EXPECT_EQ(v->m_pPlot->m_data.m_valueLogMode, c.decibels) << c.name;
        EXPECT_DOUBLE_EQ(v->m_pPlot->m_view.m_yMin, c.yMin) << c.name;
        EXPECT_DOUBLE_EQ(v->m_pPlot->m_view.m_yMax, c.yMax) << c.name;
    }
    engine.m_bScope = 1;
    v->ModeChange();
    EXPECT_EQ(std::string(v->m_pPlot->m_yTitle.GetString()), "amplitude");
    engine.m_bScope = 0;
}

// The label and the unit depend on the vibration processor's integration mode, and the plot
// receives both during the mode change. Changing the engine's fields alone does nothing to the
// plot until ModeChange runs.
TEST_F(ModeChange, VibrationInputLabelsTheLevelReadoutWithQuantityAndUnit) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CVibroSettings& vibration = engine.m_VibroProcessor.m_settings;
    vibration.m_nIntegrationMode = 1; // velocity
    engine.m_bVibration = 1;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_customLevelLabel, "RMS/v ");
    EXPECT_EQ(v->m_pPlot->m_customLevelSuffix, vibration.getUnitText(1, -1));
    // The line above compares with the text the settings themselves return, so two empty strings
    // would pass it. This check rules that out.
    EXPECT_FALSE(v->m_pPlot->m_customLevelSuffix.IsEmpty());
    engine.m_bVibration = 0;
    // Switching vibration off has to clear the label at the next mode change, otherwise a normal
    // level would still be captioned as a velocity.
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_customLevelLabel, "");
}

TEST_F(ModeChange, TriggerWeightingAndBlockSizeReachThePlot) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_bScope = 1;
    engine.m_nTriggerMode = 2;
    engine.m_nTriggerRepeat = 1;
    engine.m_dTriggerLevel = 0.25;
    engine.m_nWeightType = 1;
    engine.fft_size = 4096;
    v->ModeChange();
    const CPlotEngine& p = *v->m_pPlot;
    // The plot's on flag is 0 or 1 while the mode keeps its number: mode 2 gives flag 1 and mode
    // 2, and mode 0 further down gives flag 0.
    EXPECT_EQ(p.m_readout.m_triggerOn, 1);
    // An exact comparison is fine here, because 0.25 has an exact binary form and the value is
    // handed on without arithmetic.
    EXPECT_EQ(p.m_readout.m_triggerLevel, 0.25);
    EXPECT_EQ(p.m_readout.m_triggerMode, 2);
    EXPECT_EQ(p.m_readout.m_triggerText, GetLangString(1000029));
    EXPECT_EQ(p.m_frequencyWeighting, 1);
    EXPECT_EQ(p.m_blockFFTSize, 4096);
    // The peak correction follows the engine's window, rectangular while it applies none.
    for (const auto& [apply, type, mode] : {std::tuple{1, 2, 2}, std::tuple{1, 3, 3}, std::tuple{0, 2, 0}}) {
        // The first two rows pass the window type through as 2 and 3. In the last row type 2 is
        // still stored but not applied, so the expected value is 0 and not 2.
        engine.m_bApplyWindow = apply;
        engine.m_nWindowType = type;
        v->ModeChange();
        EXPECT_EQ(v->m_pPlot->m_readout.m_peakInterpolation, mode) << apply << " " << type;
    }
    engine.m_bApplyWindow = 1;
    engine.m_nWindowType = 2;
    engine.m_nTriggerMode = 0;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_readout.m_triggerOn, 0);
    // The repeat setting is still 1 here, yet the text changes from string 1000029 to 1000028, so
    // switching the trigger off decides the text by itself.
    EXPECT_EQ(v->m_pPlot->m_readout.m_triggerText, GetLangString(1000028));
    engine.m_bScope = 0;
}

// Curves are numbered with the measured ones first and the shown overlays after them. The plot's
// selected curve number decides whether the main plot or an overlay's plot carries the harmonic
// markers, and the tests below move that selection back and forth.
TEST_F(ModeChange, HarmonicMarkersFollowTheSelectedCurveAndOnlyOnASpectrum) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_nChannels = 2;
    static std::vector<float> points(64, 1.0f); // outlives the view
    COverlay_settings& o = v->m_pSettings->overlays[4];
    o.visible = 1;
    o.curve.ownsData = 0; // the test's points
    // The curve is given the address of the vector's storage, so the vector must not be resized or
    // destroyed while the view can still draw from it.
    o.curve.yValues = points.data();
    o.curve.count = 64;
    o.curve.step = 10.0;
    v->m_pSettings->thdMarking = 1;
    v->ModeChange();
    const int measured = v->m_pPlot->GetCurveCount();
    // The view counts its shown overlays on top of the plot's own curves, so one visible overlay
    // makes the total exactly one larger. The difference is also what makes the number measured a
    // valid selection below.
    ASSERT_EQ(v->GetCurveCount(), measured + 1);
    // This has to be an assertion that ends the test, since the lines below read through the
    // pointer.
    ASSERT_NE(v->m_pOverlayPlot[4], nullptr) << "the shown overlay gets its plot";
    EXPECT_EQ(v->m_pPlot->m_readout.m_harmonicsOn, 1);
    EXPECT_EQ(v->m_pOverlayPlot[4]->m_readout.m_harmonicsOn, 0);

    // Indices start at 0, so the number of measured curves is itself the index of the first
    // overlay. With two measured curves, for example, they would be 0 and 1 and the overlay 2.
    v->m_pPlot->m_cursorCurve = measured; // the overlay is selected
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_readout.m_harmonicsOn, 0);
    EXPECT_EQ(v->m_pOverlayPlot[4]->m_readout.m_harmonicsOn, 1);
    EXPECT_EQ(v->m_pOverlayPlot[4]->m_thdMarker[0], 1);

    v->m_pSettings->thdMarking = 0;
    v->m_pSettings->intermodulation = 1;
    // The selection goes back to a measured curve, because the product markers are expected on the
    // main plot and would otherwise be looked for on the overlay.
    v->m_pPlot->m_cursorCurve = 0;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_readout.m_harmonicsOn, 0);
    EXPECT_EQ(v->m_pPlot->m_readout.m_productsOn, 1);

    // The intermodulation setting stays on, so the switch to the scope is the one change that can
    // turn the product markers off.
    engine.m_bScope = 1; // not a spectrum
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_readout.m_productsOn, 0);
    EXPECT_EQ(v->m_pPlot->m_thdMarker[1], 0);
    engine.m_bScope = 0;
}

TEST_F(ModeChange, ManualPlotSwitchesTheLiveReadoutsOffUntilTheModeIsLeft) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->peakHold = 1;
    v->m_pSettings->mathMode = 2;
    v->m_pSettings->mode281 = 1;
    // The scope and its trigger are switched on as well, to show that the manual plot outranks
    // them: the view mode has to be 281 and the trigger read-out stays off.
    engine.m_bScope = 1;
    engine.m_nTriggerMode = 1;
    v->ModeChange();
    ASSERT_EQ(v->GetViewMode(), 281);
    // This is a reference to the view's plot and not a copy, so the checks after the second mode
    // change read the new values.
    const CPlotEngine& p = *v->m_pPlot;
    EXPECT_EQ(p.m_readout.m_triggerOn, 0);
    EXPECT_EQ(p.m_peakHold, 0);
    EXPECT_EQ(p.m_curveMode, 0);
    EXPECT_EQ(p.m_levelLineOn, 0);
    v->m_pSettings->mode281 = 0;
    // Nothing but the manual switch was changed. The peak hold, the curve mode 2 and the trigger
    // come back from the settings and the engine, which shows that the manual plot holds them back
    // from the plot without erasing them.
    v->ModeChange();
    EXPECT_EQ(p.m_levelLineOn, 1);
    EXPECT_EQ(p.m_peakHold, 1);
    EXPECT_EQ(p.m_curveMode, 2);
    EXPECT_EQ(p.m_readout.m_triggerOn, 1);
    engine.m_bScope = 0;
}

TEST_F(ModeChange, LoggerGivesTheChannelsAndTheTimeSpanOfTheLevelViewer) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->longTermView = 1;
    // With an empty logger the plot still gets one channel, and the time axis ends at 0.
    logger.channels = 0;
    v->ModeChange();
    ASSERT_EQ(v->GetViewMode(), 271);
    EXPECT_EQ(v->m_pPlot->m_channelCount, 1) << "at least one channel";
    EXPECT_EQ(v->m_pPlot->m_data.m_xMax, 0.0);
    logger.channels = 3;
    // The last time sets the length of the axis and its unit. At 12000 s the factor is 1/3600, so
    // the axis ends at about 3.33 hours, and the three times give three points.
    logger.times = {0.0f, 100.0f, 12000.0f}; // 12000 s: hours
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_channelCount, 3);
    EXPECT_EQ(v->m_pPlot->m_data.m_pointCount, 3);
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_data.m_xFactor, 1.0 / 3600.0);
    EXPECT_NEAR(v->m_pPlot->m_data.m_xMax, 12000.0 / 3600.0, 1e-9);
    // Loudness has no dB scale.
    v->m_pSettings->longTermSelect1 = 0x2009;
    // The dB switch is set by hand so that its removal can be seen. The mode change has to clear
    // it in the plot and also in the axis record, otherwise the two would disagree about the
    // scale.
    v->CurrentAxis().dbY = 1;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_data.m_valueLogMode, 0);
    EXPECT_EQ(v->CurrentAxis().dbY, 0);

    // Stored logger data decides the channels of the band display.
    v->m_pSettings->longTermView = 0;
    // The long-term view was switched off just before, and a fraction together with the bar
    // display then gives mode 32. Setting one of them alone is not what this test relies on.
    v->m_pSettings->bandFraction = 3;
    v->m_pSettings->barGraph = 1;
    logger.stored = true;
    logger.channels = 4;
    v->ModeChange();
    ASSERT_EQ(v->GetViewMode(), 32);
    EXPECT_EQ(v->m_pPlot->m_channelCount, 4);
    // The logger still reports four channels here. The plot falls back to one because the data no
    // longer counts as stored, so the count by itself is not enough.
    logger.stored = false;
    v->ModeChange();
    EXPECT_EQ(v->m_pPlot->m_channelCount, 1);
}

// The analyser's bands reach down to the lowest frequency shown whatever the transform's size: a band
// display first shown while the spectrum has 256 lines at 44.1 kHz (86 Hz apart) starts at 20 Hz, so
// that the 25 Hz third octave is drawn; a spectrum's bar display of other fractions keeps the line
// spacing as its limit.
TEST_F(ModeChange, AnalyserBandsStartAtTheLowestFrequencyShownNotAtTheSpectrumsLineSpacing) {
    const struct {
        int fraction;
        // The last row works out the line spacing, 44100 / 512 = 86.13 Hz. Thirds and whole
        // octaves ignore it and start at 20 Hz, while sixths may not start below it.
        double xMin;
    } cases[] = {{3, 20.0}, {1, 20.0}, {6, 44100.0 / 512.0}};
    for (const auto& c : cases) {
        // Each row gets a new document, because the start of the axis is tested for a band display
        // shown for the first time. A view used by an earlier row would bring its own axis limits
        // along.
        NewDocument(1);
        CSndView* v = ViewOf(0);
        engine.m_nSampleRate = 44100;
        engine.fft_size = 512;
        // The number of lines has to agree with the transform size set above it: 512 samples give
        // 256 lines. Both are changed together here since nothing else in the test derives one
        // from the other.
        engine.m_nHalfFFT = 256;
        engine.m_dDisplayFreqMin = 20.0;
        v->m_pSettings->bandFraction = c.fraction;
        v->m_pSettings->barGraph = 1;
        v->ModeChange();
        ASSERT_EQ(v->GetViewMode(), 32);
        EXPECT_NEAR(v->CurrentAxis().xMin, c.xMin, 1e-9) << c.fraction;
        EXPECT_NEAR(v->m_pPlot->m_view.m_xMin, c.xMin, 1e-6) << c.fraction;
        // The upper limit is 12000 Hz for all three fractions, so the line spacing affects just
        // the lower end.
        EXPECT_EQ(v->m_pPlot->m_view.m_xMax, 12000.0) << c.fraction;
    }
}

TEST_F(ModeChange, LevelOverTimeSwitchesTheLevelMonitorOn) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_LevelMonitor.enable = 0;
    // This first mode change without the level view shows that an ordinary display leaves the
    // monitor off. The switch-on below can then be put down to the level view.
    v->ModeChange();
    EXPECT_EQ(engine.m_LevelMonitor.enable, 0);
    v->m_pSettings->levelView = 1;
    v->ModeChange();
    EXPECT_EQ(engine.m_LevelMonitor.enable, 1);
    v->m_pSettings->levelView = 0;
    v->ModeChange();
    // The mode change works in one direction: it switches the monitor on for the level view but
    // does not switch it off again when that view is left.
    EXPECT_EQ(engine.m_LevelMonitor.enable, 1) << "it stays on";
}

// A box entry is found from the switch and the fraction. While smoothing is off the answer is 0
// even if a listed fraction such as 3 is stored. Fractions without an entry of their own, such as
// 5 and 2.5, share the last entry 8.
TEST(ViewStatusBar, SmoothingEntries) {
    const struct {
        int on;
        double octaves;
        int entry;
    } cases[] = {{0, 3.0, 0}, {1, 1.0, 1}, {1, 3.0, 2}, {1, 24.0, 6}, {1, 32.0, 7}, {1, 5.0, 8}, {1, 2.5, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::SmoothingEntryOf(c.on, c.octaves), c.entry) << c.on << " " << c.octaves;
}

TEST_F(ModeChange, UpdateFillsTheRangeBoxAndKeepsTheSmoothingBoxInStep) {
    StatusApp status;
    // The recorder takes the place of the fixture's application. It is a local object, so the old
    // one has to be put back at the end of the test before the recorder goes out of scope, or the
    // view would call a destroyed object.
    SetViewAppNeighbour(&status);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    // The test selects range 1, which exists only if the preset brings at least two ranges.
    ASSERT_GT(ranges.m_nRanges, 1);
    ranges.m_nCurrentRange = 1;
    engine.m_App.m_pRangeSettings = &ranges;
    engine.m_bSmoothing = 1;
    engine.m_dSmoothingOctaves = 6.0;
    // One update does the whole job: it refills the range box, selects the current range, gives
    // the range settings the engine's sample rate, sets the smoothing box and writes the rate to
    // pane 1.
    v->SndViewUpdate();
    ASSERT_EQ(static_cast<int>(status.ranges.size()), ranges.m_nRanges);
    EXPECT_EQ(status.ranges[1], ranges.getRangeText(1, engine.m_nSampleRate).GetString());
    EXPECT_EQ(status.rangeSelection, 1);
    EXPECT_EQ(ranges.m_dSampleRate, static_cast<double>(engine.m_nSampleRate));
    // The fraction 6 stands at entry 3 of the smoothing box.
    EXPECT_EQ(status.smoothing, 3);
    EXPECT_EQ(status.panes[1], std::to_string(engine.m_nSampleRate));
    // An unchanged setting leaves the box alone; without ranges the box stays empty.
    const int changes = status.smoothingChanges;
    engine.m_App.m_pRangeSettings = nullptr;
    // The range box is emptied even though there are no settings to fill it from, so that no entry
    // of the earlier ranges stays on offer. The smoothing box must not be selected again, since
    // its counter would notice even the same index.
    v->SndViewUpdate();
    EXPECT_EQ(status.smoothingChanges, changes);
    EXPECT_TRUE(status.ranges.empty());
    engine.m_bSmoothing = 0;
    v->SndViewUpdate();
    // The fraction is still 6, but with smoothing off the box has to show entry 0.
    EXPECT_EQ(status.smoothing, 0);
    SetViewAppNeighbour(&app);
}

TEST_F(ModeChange, DefaultIniIsReadWithTheInputClosedAndNotRestarted) {
    TempDir dir("defini");
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The program folder is pointed at an empty temporary folder, so the first request finds no
    // file and the second finds the one written below.
    engine.m_strProgramFolder = dir.path().c_str();
    ASSERT_EQ(engine.Open(), 0);
    engine.Start();
    ASSERT_TRUE(engine.IsRunning());
    // The size is noted before the first request, so that a request without a file can be shown to
    // change neither the running input nor the transform.
    const int size = engine.fft_size;
    v->OnLoadDefaultIni(0, 0); // no file: nothing happens
    EXPECT_TRUE(engine.IsRunning());
    EXPECT_EQ(engine.fft_size, size);

    // The stream is a temporary that is destroyed at the end of this statement. The file is
    // therefore flushed and closed before the next request reads it.
    std::ofstream(dir.file("default.ini")) << "[Settings]\nFFT size=8192\n[Display Settings]\n"
                                              "Min level dB=-77\nMax level dB=3\n";
    v->OnLoadDefaultIni(0, 0);
    EXPECT_FALSE(engine.IsRunning());
    // The input is closed and not merely stopped, and the request does not open it again. Whoever
    // wants to go on measuring has to start it anew.
    EXPECT_FALSE(engine.IsOpen());
    EXPECT_EQ(engine.fft_size, 8192);
    EXPECT_EQ(v->CurrentAxis().yMin, -77.0);
    EXPECT_EQ(v->CurrentAxis().yMax, 3.0);
    EXPECT_EQ(v->m_pPlot->m_view.m_yMin, -77.0) << "the view was updated";
}

namespace {

// A channel analyser that notes the stored-block ranges it is asked to evaluate.
std::pair<int64_t, int64_t> Range(int64_t first, int64_t last) {
    // The function gives the expected pair a name with fixed 64-bit members. A braced pair cannot
    // stand directly in a test macro, because the preprocessor would split it at the comma.
    return {first, last};
}

class RangeAnalyser : public live_view::TestAnalyser {
public:
    // The request is noted and not passed on to the base class, so no stored blocks are needed for
    // the test.
    void updateResultRange(int64_t first, int64_t last) override { ranges.emplace_back(first, last); }
    std::vector<std::pair<int64_t, int64_t>> ranges;
};

} // namespace

TEST_F(ModeChange, LevelViewerEvaluatesTheMarkedBlocksBeforeEachDraw) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Two analysers with different averaging times show that the same span of time becomes a
    // different block range for each. They sit in slots 0 and 3, so every occupied slot has to be
    // asked and not just the first.
    RangeAnalyser first, second;
    first.m_levelMonitor.averageTime = 0.5;
    second.m_levelMonitor.averageTime = 0.125;
    engine.m_pAnalyser[0] = &first;
    engine.m_pAnalyser[3] = &second;
    CMeasureRect rect;
    // The engine and the plot hold plain pointers to local objects. This object is declared after
    // them and so destroyed before them, which takes the pointers out in time, also when an
    // assertion leaves the test early.
    struct Restore {
        CSoundIn& engine;
        CPlotEngine& plot;
        ~Restore() {
            engine.m_pAnalyser[0] = engine.m_pAnalyser[3] = nullptr;
            plot.m_measureRect = nullptr;
        }
    } restore{engine, *v->m_pPlot};
    v->PrepareDraw();
    EXPECT_TRUE(first.ranges.empty()) << "only the level viewer evaluates stored blocks";
    v->m_pSettings->longTermView = 1;
    v->ModeChange();
    v->PrepareDraw();
    ASSERT_EQ(first.ranges.size(), 1u);
    // The pair -1, -1 is the request made while no span is marked.
    EXPECT_EQ(first.ranges[0], Range(-1, -1));
    ASSERT_EQ(second.ranges.size(), 1u);

    // A marked span of the x axis in minutes: 1.5 to 3 min.
    rect.m_shown = 1;
    rect.m_x1 = 1.5;
    rect.m_x2 = 3.0;
    v->m_pPlot->m_measureRect = &rect;
    // The factor turns seconds into the minutes shown on the axis. To get a block number the view
    // has to divide the marked value by it and then by the analyser's averaging time.
    v->m_pPlot->m_view.m_xFactor = 1.0 / 60.0;
    v->PrepareDraw();
    // The mark from 1.5 to 3 minutes is 90 to 180 s. Blocks of 0.5 s make that 180 to 360, and
    // blocks of 0.125 s make it 720 to 1440.
    EXPECT_EQ(first.ranges.back(), Range(180, 360));
    EXPECT_EQ(second.ranges.back(), Range(720, 1440));
    // The rectangle stays attached and keeps its old corners. Being hidden is enough for the view
    // to go back to the unmarked request.
    rect.m_shown = 0;
    v->PrepareDraw();
    EXPECT_EQ(first.ranges.back(), Range(-1, -1));
}

TEST_F(ModeChange, VibrationRangeTakesTheDbSwitchAndKeepsTheLimits) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CVibroSettings& vibration = engine.m_VibroProcessor.m_settings;
    v->CurrentAxis().dbY = 1;
    v->CurrentAxis().yMin = -40.0;
    v->CurrentAxis().yMax = 20.0;
    vibration.m_nDisplayLogMode = 0;
    // The command copies the vibration display's dB switch to the axis and must not touch the
    // limits, although -40 to 20 was set for the other kind of scale.
    v->SendMessage(WM_COMMAND, 33083, 0);
    EXPECT_EQ(v->CurrentAxis().dbY, 0);
    EXPECT_EQ(v->CurrentAxis().yMin, -40.0);
    EXPECT_EQ(v->CurrentAxis().yMax, 20.0);
    vibration.m_nDisplayLogMode = 1;
    v->SendMessage(WM_COMMAND, 33083, 0);
    EXPECT_EQ(v->CurrentAxis().dbY, 1);
    // Nothing on a scope.
    engine.m_bScope = 1;
    v->ModeChange();
    // The switch is set after the mode change, so that the record in use is the scope's and the
    // command below is the one thing left that could alter it.
    v->CurrentAxis().dbY = 1;
    vibration.m_nDisplayLogMode = 0;
    v->SendMessage(WM_COMMAND, 33083, 0);
    EXPECT_EQ(v->CurrentAxis().dbY, 1);
    engine.m_bScope = 0;
}

TEST_F(ModeChange, StartWithoutTheCaptureServerLinkAsksTheHelperToShowTheError) {
    TempDir dir("brevalo");
    const std::string log = dir.file("args.txt");
    {
        // The inner block closes the script before it is run, as Linux refuses to execute a file
        // that is still open for writing.
        std::ofstream script(dir.file("Brevalo"));
        // The script writes its arguments, one to a line, to a second name and renames that file
        // when it is complete. The test, which polls for the final name, can then not read half a
        // text.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log << ".tmp'\n"
               << "mv '" << log << ".tmp' '" << log << "'\n";
    }
    ASSERT_EQ(chmod(dir.file("Brevalo").c_str(), 0755), 0);
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    // The folder goes in front of the old search path and does not replace it, because the script
    // itself needs mv from there.
    setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
    struct RestorePath {
        std::string path;
        ~RestorePath() { setenv("PATH", path.c_str(), 1); }
    } restorePath{saved};

    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_nCaptureMode = CAPTURE_SERVER_FIRST;
    engine.m_nCaptureLinkStatus = 0;
    v->OnStart();
    std::string text;
    // The helper runs as a process of its own, so the test has to wait for its file. It looks up
    // to 500 times with pauses of 10 ms, about 5 seconds, and ends as soon as there is text.
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::ifstream in(log);
        // The zero character serves as the end mark, so that the read does not stop at the first
        // line and takes in all the arguments.
        std::getline(in, text, '\0');
        if (text.empty())
            usleep(10000);
    }
    EXPECT_EQ(text, "-t\nCan't open Audio Service error code: #HX2779\n");
    engine.Close();
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
}

// Where the maker's helper is not installed, the program's own box tells the user, naming where the
// link went and why it failed; with a link that works nothing is shown.
TEST_F(ModeChange, StartWithoutTheCaptureServerLinkShowsTheErrorInTheProgramsOwnBox) {
    TempDir dir("nohelper");
    const char* oldPath = getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", dir.path().c_str(), 1); // no Brevalo anywhere
    struct RestorePath {
        std::string path;
        ~RestorePath() { setenv("PATH", path.c_str(), 1); }
    } restorePath{saved};
    FakeCaptureClient link;
    link.failure = "127.0.0.1:50060: Connection refused.";
    engine.m_pCaptureClient = &link;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_nCaptureMode = CAPTURE_SERVER_FIRST;
    // The failing link comes first and the working one second, on the same view. The second round
    // thus also proves that no error is left over from the first.
    for (int openResult : {-1, 0}) {
        SCOPED_TRACE(openResult);
        link.openResult = openResult;
        // A new recorder for each round starts without texts, so the box of the failed round
        // cannot be counted in the good one.
        CapturedMessageBoxes boxes;
        v->OnStart();
        if (openResult < 0)
            EXPECT_TRUE(boxes.saw(
                "Can't open Audio Service error code: #HX2779\n127.0.0.1:50060: Connection refused."))
                << (boxes.texts.empty() ? "no box" : boxes.texts[0]);
        else
            EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
        // The input is closed after each round, so that the next start has to open the link again
        // and meets the new result.
        engine.Close();
    }
    // The link is a local object, so the engine must let go of it before the test ends.
    engine.m_pCaptureClient = nullptr;
    engine.m_nCaptureMode = CAPTURE_TEST_TONE;
}

namespace {

// A top-level window that counts its paints.
class PaintCounter : public CWnd {
public:
    int paints = 0;

protected:
    afx_msg void OnPaint() {
        // Creating the paint context marks the window as drawn. Without it the window would stay
        // invalid and be sent paint messages over and over, which would spoil the count.
        CPaintDC dc(this);
        ++paints;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintCounter, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(ModeChange, TheLastViewOfALoadedDocumentRepaintsEveryWindow) {
    PaintCounter other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr));
    // The window's own first paint is done here and the queue is emptied, so that the number noted
    // below does not include it and later paints have another cause.
    other.UpdateWindow();
    Pump();
    const int before = other.paints;
    NewDocument(2); // a new document: no repaint of other windows
    EXPECT_EQ(other.paints, before);

    doc = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->loadedViewCount = 2; // the file holds two views; its first came with the document
    EXPECT_EQ(other.paints, before);
    // The call brings the number of views up to the two the file is said to hold. The last of them
    // is what triggers the repaint of unrelated windows.
    doc->createViews(2, TRUE);
    EXPECT_GT(other.paints, before);
    // The window is destroyed while its object is still whole, as the object is a local one.
    other.DestroyWindow();
}

TEST_F(ModeChange, TheSharedStylesSpectrogramRestartAndImpulseChannelReachThePlot) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    engine.m_LineStyle[2].m_colorIndex = 7;
    engine.m_LineStyle[2].m_width = 3;
    engine.m_LineStyle[3].m_colorIndex = 4;
    engine.m_LineStyle[3].m_width = 1;
    engine.m_LineStyle[3].m_penStyle = PS_DOT;
    engine.fft_size = 4096;
    v->SndViewUpdate();
    EXPECT_EQ(p.m_defaultStyle.m_colorIndex, 7);
    EXPECT_EQ(p.m_defaultStyle.m_width, 3);
    EXPECT_EQ(p.m_secondStyle.m_colorIndex, 4);
    // The engine's style 3 has width 1 and dots, but the second curve takes just its colour and is
    // drawn solid with width 2.
    EXPECT_EQ(p.m_secondStyle.m_width, 2);
    EXPECT_EQ(p.m_secondStyle.m_penStyle, PS_SOLID);
    EXPECT_EQ(p.m_colors.GetColor(20), engine.m_LineStyle[3].GetColor());
    // The grid pens come from the same style 3 and do keep its dots: the fine grid has its width
    // 1, the major grid is drawn with width 2.
    LOGPEN grid{}, major{};
    p.m_gridPen.GetLogPen(&grid);
    p.m_majorGridPen.GetLogPen(&major);
    EXPECT_EQ(grid.lopnColor, engine.m_LineStyle[3].GetColor());
    EXPECT_EQ(grid.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(grid.lopnWidth.x, 1);
    EXPECT_EQ(major.lopnColor, engine.m_LineStyle[3].GetColor());
    EXPECT_EQ(major.lopnWidth.x, 2);

    // A new FFT size starts the spectrogram again; the same size leaves its row alone.
    p.m_spectrogramRow = 5;
    // The size is the 4096 of the first update, so the row number set by hand has to survive.
    // After the change to 8192 it becomes -2, which marks the restart.
    v->SndViewUpdate();
    EXPECT_EQ(p.m_spectrogramRow, 5);
    engine.fft_size = 8192;
    v->SndViewUpdate();
    EXPECT_EQ(p.m_spectrogramRow, -2);
    engine.fft_size = 4096;

    // The impulse response's selected channel only in its plots.
    v->m_nIRSelectedChannel = 1;
    v->SndViewUpdate();
    EXPECT_EQ(p.m_selectedIRChannel, -1);
    v->m_nIRSwitch[0] = 1;
    // The mode is checked before the channel, so that a failure says which mode was found instead
    // of showing a puzzling channel number.
    if (CSndView::IsIRPlotMode(v->GetViewMode())) {
        v->SndViewUpdate();
        EXPECT_EQ(p.m_selectedIRChannel, 1);
    } else {
        ADD_FAILURE() << "mode " << v->GetViewMode() << " is no impulse-response plot";
    }
    v->ClearIRPlotFlags();
    v->SndViewUpdate();
    EXPECT_EQ(p.m_selectedIRChannel, -1);
}

TEST_F(ModeChange, EngineAndSettingsFieldsReachThePlotAndItsOverlays) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    CViewSettings& s = *v->m_pSettings;
    // The plot keeps the addresses of these arrays and not copies of them, as the pointer
    // comparisons below show. They are static so that they outlive the view.
    static float second[8] = {};
    static const float table[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    engine.m_nDisplayOptions[0] = 3;
    engine.m_nDisplayOptions[1] = 5;
    engine.m_pSecondSamples = second;
    engine.m_bSmoothing = 1;
    engine.m_dSmoothingOctaves = 6.0;
    engine.m_pSmoothingTable = table;
    engine.m_bMarkers = 1;
    engine.m_nMarkerCount = 2;
    engine.m_dMarker[0] = 100.0;
    engine.m_dMarker[1] = 1000.0;
    s.cursorSwitches[0] = 1;
    s.cursorSwitches[2] = 4;
    s.cursorValue = 0.5;
    s.wideBandLevel = 0;
    s.bandLevel = 0;
    v->ModeChange();
    EXPECT_EQ(p.m_displayOptions[0], 3);
    EXPECT_EQ(p.m_displayOptions[1], 5);
    EXPECT_EQ(p.m_secondSamples, second);
    EXPECT_EQ(p.m_smoothing, 1);
    EXPECT_EQ(p.m_smoothingOctaves, 6.0);
    EXPECT_EQ(p.m_smoothingTable, table);
    EXPECT_EQ(p.m_cursorSwitches[0], 1);
    EXPECT_EQ(p.m_cursorSwitches[1], 0);
    EXPECT_EQ(p.m_cursorSwitches[2], 4);
    EXPECT_EQ(p.m_cursorValue, 0.5);
    EXPECT_EQ(p.m_levelLineOn, 0) << "the bar page's wide-band level switch";
    EXPECT_EQ(p.m_bandValueTextsOn, 0) << "the bar page's band level switch";
    // The marker list is what the plot's cursor list shows.
    EXPECT_EQ(p.m_readout.m_cursorListOn, 1);
    EXPECT_EQ(p.m_readout.m_cursorListCount, 2);
    // The plot shares the engine's own marker array. Changes to the list are seen by the plot
    // without another copy, while the count and the switch still need a mode change.
    EXPECT_EQ(p.m_readout.m_cursorListX, engine.m_dMarker);
    engine.m_nMarkerCount = 100000; // a count beyond the list reads only the list
    v->ModeChange();
    EXPECT_EQ(p.m_readout.m_cursorListCount, CSoundIn::kMarkers);

    CPlotEngine overlay;
    // Each plot starts with one flag set that matters here: the source has new data, the target
    // has a changed mode. Afterwards the target must have both, which a plain assignment would not
    // guarantee.
    p.m_bNewData = 1;
    overlay.m_bModeChanged = 1;
    v->CopyPlotSetupTo(&overlay);
    EXPECT_EQ(overlay.m_displayOptions[0], 3);
    EXPECT_EQ(overlay.m_displayOptions[1], 5);
    EXPECT_EQ(overlay.m_cursorSwitches[0], 1);
    EXPECT_EQ(overlay.m_cursorSwitches[2], 4);
    EXPECT_EQ(overlay.m_bNewData, 1);
    EXPECT_EQ(overlay.m_bModeChanged, 1) << "the flags are ORed, never cleared";

    // A manual plot shows neither cursor nor markers; leaving it brings them back.
    s.mode281 = 1;
    v->ModeChange();
    EXPECT_EQ(p.m_readout.m_cursorListOn, 0);
    // The engine's count is still 100000 at this point, so the 0 comes from the manual plot and
    // not from an empty list.
    EXPECT_EQ(p.m_readout.m_cursorListCount, 0);
    EXPECT_EQ(p.m_cursorSwitches[0], 0);
    EXPECT_EQ(p.m_cursorValue, 0.0);
    s.mode281 = 0;
    engine.m_nMarkerCount = 2;
    v->ModeChange();
    EXPECT_EQ(p.m_readout.m_cursorListOn, 1);
    EXPECT_EQ(p.m_cursorSwitches[0], 1);
    s.wideBandLevel = s.bandLevel = 1;
    engine.m_bMarkers = 0;
    engine.m_nMarkerCount = 0;
    engine.m_pSecondSamples = nullptr;
    engine.m_pSmoothingTable = nullptr;
    engine.m_bSmoothing = 0;
}

TEST_F(ModeChange, ReadoutAveragingTimeAndSpectrogramColourMapComeFromTheEngine) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& p = *v->m_pPlot;
    v->m_pSettings->refreshMs = 250;
    const struct {
        // An engine time of 0 or below means that none is set, and the view's refresh time is used
        // instead: 250 ms become 0.25 s. A positive time such as 2.5 is taken as it is.
        double engineTime;
        double interval;
    } cases[] = {{0.0, 0.25}, {-1.0, 0.25}, {2.5, 2.5}};
    for (const auto& c : cases) {
        engine.m_dAveragingTime = c.engineTime;
        v->ModeChange();
        EXPECT_EQ(p.m_refreshInterval, c.interval) << c.engineTime;
    }
    engine.m_dAveragingTime = 0.0;

    engine.m_nSpectrogramColor = 0;
    v->ModeChange();
    EXPECT_EQ(p.m_spectrogramColor, 0);
    engine.m_nSpectrogramColor = 1;
    v->ModeChange();
    EXPECT_EQ(p.m_spectrogramColor, 1);
}

TEST_F(ModeChange, LongTermAverageSetsTheEnginesAveragingWordsAndItsLongTermAverage) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CViewSettings& s = *v->m_pSettings;
    ASSERT_EQ(engine.m_bLongTermAverage, 0);
    // Each command moves the hold state on in the order 0, 2, 1, 0. What it writes into the
    // engine's two averaging words depends on the state it arrives at.
    v->SendMessage(WM_COMMAND, 33041); // from no hold: hold state 2, kind 2
    EXPECT_EQ(s.mathMode, 2);
    EXPECT_EQ(s.mathFunction, 2);
    EXPECT_EQ(engine.m_nAverageType[0], 2);
    EXPECT_EQ(engine.m_nAverageType[1], 2);
    EXPECT_EQ(engine.m_bLongTermAverage, 1) << "the second word of 2 switches the engine's average on";

    // Both words are cleared by hand, so that the next command shows which of them it writes. It
    // sets the first to 2 and leaves the second at 0, and with that the engine's long-term average
    // is off.
    engine.m_nAverageType[0] = engine.m_nAverageType[1] = 0;
    v->SendMessage(WM_COMMAND, 33041); // 2 -> 1 sets only the first word
    EXPECT_EQ(s.mathMode, 1);
    EXPECT_EQ(engine.m_nAverageType[0], 2);
    EXPECT_EQ(engine.m_nAverageType[1], 0);
    EXPECT_EQ(engine.m_bLongTermAverage, 0);

    v->SendMessage(WM_COMMAND, 33041); // 1 -> 0 leaves the words
    EXPECT_EQ(s.mathMode, 0);
    EXPECT_EQ(engine.m_nAverageType[1], 0);

    s.barGraph = 1; // with bars the command does nothing
    s.mathMode = 0;
    s.mathFunction = 0;
    v->SendMessage(WM_COMMAND, 33041);
    EXPECT_EQ(s.mathMode, 0);
    EXPECT_EQ(engine.m_nAverageType[1], 0);
    s.barGraph = 0;
    engine.m_nAverageType[0] = 0;
    // This last mode change hands the plot the display without bars again, after the settings were
    // put back directly.
    v->ModeChange();
}
