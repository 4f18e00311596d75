// The read-outs of a drawn tick: the texts of the Measurements windows by mode and value, the value
// record's ring and the parameter windows that read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/text_format.h"
#include "dialogs/measurements_dlg.h"
#include "dialogs/room_acoustic_dlg.h"
#include "dialogs/room_value_dialog_templates.h"
#include "dsp/fft_window.h"
#include "engine/performance_monitor_dlg.h"
#include "room/reverb_results.h"
#include "tests/support/temp_dir.h"
#include "tests/view/live_view_fixture.h"
#include "view/measured_param_view.h"

using live_view::Fixture;

namespace {

constexpr UINT kShowMeasurements1 = 32811;

// Puts one view and its visible Measurements window on top of the live view fixture. The tests
// write measured values straight into the plot or the engine, call UpdateValueTexts as one tick,
// and compare the window's texts or the value record.
class Readouts : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        GetLangString(1000362);
        NewDocument(1);
        v = ViewOf(0);
        ASSERT_NE(v, nullptr);
        ASSERT_NE(v->m_pPlot, nullptr);
        meas = dynamic_cast<CMeasurementsDlg*>(v->GetOwnedWindow(VIEW_WND_MEASUREMENTS1));
        ASSERT_NE(meas, nullptr);
        ASSERT_GE(v->GetCurveCount(), 1);
        // Opened as the user opens it (View > Measurements curve 1): a hidden one keeps its texts.
        v->SendMessage(WM_COMMAND, kShowMeasurements1, 0);
        ASSERT_TRUE(meas->IsWindowVisible());
    }
    CString Item(int id) {
        CString s;
        meas->GetDlgItemText(id, s);
        return s;
    }
    // A reference into the plot's own result array, so a write here is what the next tick reads.
    // The index is not checked.
    CPlotCurveResult& Result(int curve = 0) { return v->m_pPlot->m_results[curve]; }
    // A measured curve with the THD+N ratio x.
    void SetThdN(double x, int curve = 0) { Result(curve).m_thdN = x; }
    CSndView* v = nullptr;
    CMeasurementsDlg* meas = nullptr;
};

} // namespace

// The sign is ignored, and a limit belongs to the smaller range: 1 still gets four decimals, 10
// three and 100 two. Zero counts as a small value and gets four.
TEST(GetDecimals, FollowsTheMagnitude) {
    const struct {
        double value;
        int decimals;
    } cases[] = {{0.1, 4},   {-1.0, 4},  {1.5, 3},    {10.0, 3}, {-55.0, 2},
                 {100.0, 2}, {999.0, 1}, {1000.5, 0}, {0.0, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::GetDecimals(c.value), c.decimals) << c.value;
}

TEST_F(Readouts, DistortionRowsOfASpectrum) {
    ASSERT_TRUE(v->IsFrequencyXAxis());
    // A ratio of 0.001 is 0.1 % and 20 * log10(0.001) = -60 dB, the two halves of the expected
    // text.
    SetThdN(0.001);
    Result().m_thd = 0.0005;
    v->m_pSettings->thdMarking = 1;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(248), "0.1000%=-60.00dB");
    EXPECT_STREQ(Item(302), "THD+N");
    EXPECT_STREQ(Item(306), "THD");
    EXPECT_STREQ(Item(297), GetLangString(1000043));

    // Ratios far above 1 are not printed as numbers. The two rows differ: THD says "invalid",
    // while THD+N shows dashes.
    Result().m_thd = 5.0;
    SetThdN(2.0);
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(250), "invalid");
    EXPECT_STREQ(Item(248), "--");

    // With the marking off, the THD row loses both its label and its value, so no old text may
    // stay behind.
    v->m_pSettings->thdMarking = 0;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(250), "");
    EXPECT_STREQ(Item(306), "");
}

TEST_F(Readouts, TheIntermodulationSwitchTakesTheThdRow) {
    SetThdN(0.01);
    // The expected 1 % and -40 dB stand for a ratio of 0.01, which is the square root of 1e-4.
    // Taken as a plain amplitude ratio, 1e-4 would read 0.01 % and -80 dB.
    Result().m_imd = 1e-4;
    v->m_pSettings->intermodulation = 1;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(306), "IMD");
    EXPECT_STREQ(Item(250), "1.0000%=-40.00dB");
    EXPECT_STREQ(Item(248), "");
    EXPECT_STREQ(Item(302), "");
}

TEST_F(Readouts, ALevelBelowMinus300ReadsNoValueInDb) {
    v->m_pPlot->m_data.m_valueLogMode = 1;
    // -350 lies below the -300 dB limit, so both rows show the text for a missing value instead of
    // a number.
    Result().m_maximum = Result().m_peak = -350.0;
    Result().m_total = -350.0;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(239), GetLangString(1000362));
    EXPECT_STREQ(Item(242), GetLangString(1000362));
    Result().m_maximum = Result().m_peak = -12.5;
    Result().m_total = -20.0;
    v->m_strYUnit = "dB";
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(239), "-12.50dB");
    // The total is given in dB and again as a voltage: 10^(-20 / 20) = 0.1 V. It has one decimal,
    // while the peak row above has two.
    EXPECT_STREQ(Item(242), "-20.0dB/" + FormatEngineering(0.1, 4, "V"));
}

TEST_F(Readouts, TheCaptionsNameTheViewAndTheCurve) {
    v->UpdateValueTexts();
    CString title;
    meas->GetWindowText(title);
    EXPECT_STREQ(title, GetLangString(1000024) + " V:1 " + v->GetCurveName(0));
    EXPECT_STREQ(Item(664), GetLangString(1000025));
    EXPECT_STREQ(Item(663), GetLangString(1000042));
    EXPECT_STREQ(Item(662), GetLangString(1000045));
}

TEST_F(Readouts, TwoChannelsOfTheScopeShowTheirTimeDifference) {
    engine.m_nChannels = 2;
    v->m_pSettings->channels.get(0).active = 1;
    v->m_pSettings->channels.get(1).active = 1;
    engine.m_bScope = 1;
    // The view picks its mode from the engine's scope switch only on an update, so the switch and
    // both channels have to be set before this call.
    v->SndViewUpdate();
    ASSERT_EQ(v->GetViewMode(), MODE_SCOPE);
    ASSERT_TRUE(v->IsTimeXAxis());
    if (v->m_pPlot->m_enabledCount < 2 || v->GetCurveCount() < 2)
        GTEST_SKIP() << "the scope shows one channel here";
    // Each channel is timed at its extreme of larger magnitude. For channel 0 that is the maximum
    // 0.8 at 0.010 s, for channel 1 the minimum -0.9 at 0.011 s, so the difference is 0.001 s.
    // Taking the maximum of both would miss the second channel's time.
    Result(0).m_maximum = 0.8;
    Result(0).m_peakX = 0.010;
    Result(0).m_minimum = -0.2;
    Result(1).m_maximum = 0.5;
    Result(1).m_minimum = -0.9; // the larger extreme of the second channel is its minimum
    Result(1).m_minimumX = 0.011;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(297), "Time diff ch A/B");
    EXPECT_STREQ(Item(242), FormatDuration(0.011 - 0.010));
    ASSERT_NE(v->GetLiveValues(), nullptr);
    // 0.011 - 0.010 is not exactly 0.001 in binary, hence the tolerance.
    EXPECT_NEAR(v->GetLiveValues()->delay, 0.001, 1e-12);
}

TEST_F(Readouts, TheCursorOfAnImpulseResponsePlotReadsItsTimeInSeconds) {
    // The switch array begins at mode 256, so a mode's index is its number minus 256.
    v->m_nIRSwitch[MODE_TIMEDATA - 256] = 1;
    v->SndViewUpdate();
    if (v->GetViewMode() != MODE_TIMEDATA)
        GTEST_SKIP() << "mode 256 needs its impulse response";
    ASSERT_TRUE(v->IsTimeXAxis());
    // With a factor of 1 a plot unit is one second, and the cursor position can be compared
    // directly with the duration text.
    v->m_pPlot->m_view.m_xFactor = 1.0;
    v->m_pPlot->m_cursorX = 0.25;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(231), FormatDuration(0.25));
}

TEST_F(Readouts, ASelectedCurveWithoutAnalysisLeavesTheTexts) {
    SetThdN(0.001);
    v->UpdateValueTexts();
    ASSERT_STREQ(Item(248), "0.1000%=-60.00dB");
    CParamViewManager& pv = v->m_ParamViews;
    // This window is added after the first tick, so it still shows its initial text. That text
    // must survive the second tick below.
    pv.Add();
    pv.GetWindow(0)->m_kind = 3;
    // No curve is measured any more: the tick fills the record but writes no texts.
    v->m_pPlot->m_channelCount = 0;
    for (int c = 0; c < PLOT_MAX_CHANNELS; ++c)
        v->m_pPlot->m_channelOn[c] = 0;
    // The curves are rebuilt from the channel switches here; without this call the selected curve
    // would keep its axis record and the tick would still write texts.
    v->m_pPlot->PrepareCurves();
    if (v->GetCurveAxisRecord(v->GetSelectedCurve()))
        GTEST_SKIP() << "the plot keeps a curve";
    // A ratio of 0.5 would read 50 %, so an unchanged text proves that nothing was written.
    SetThdN(0.5);
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(248), "0.1000%=-60.00dB");
    EXPECT_STREQ(pv.GetWindow(0)->m_text, CParamView::kShowValue); // not updated either
}

TEST_F(Readouts, TheRingAdvancesAndTheParameterWindowsReadTheLiveCopy) {
    SetThdN(0.001);
    CParamViewManager& pv = v->m_ParamViews;
    pv.Add();
    const int start = v->GetValueIndex();
    for (int i = 0; i < 9; ++i)
        v->UpdateValueTexts();
    // The index moves by one slot per tick and wraps at the ring's length, so the comparison holds
    // wherever the ring started.
    EXPECT_EQ(v->GetValueIndex(), (start + 9) % CSndView::kValueRing);
    ASSERT_NE(v->GetLiveValues(), nullptr);
    // The parameter windows read the live copy rather than a slot of the ring. The snapshot is
    // checked separately and must carry the same value.
    EXPECT_EQ(pv.m_source, v->GetLiveValues());
    EXPECT_NEAR(v->GetLiveValues()->ch[0].thdN, 0.001, 1e-12);
    EXPECT_NEAR(v->GetValueSnapshot()->ch[0].thdN, 0.001, 1e-12);
    CString caption;
    pv.GetWindow(0)->GetWindowText(caption);
    EXPECT_STREQ(caption, "1:THD+N");
    EXPECT_STREQ(pv.GetWindow(0)->m_text, "-60.00dB");
}

TEST_F(Readouts, AReverberationTimeOfTwentyFiveSecondsReadsDashes) {
    ASSERT_NE(v->m_pReverbResults, nullptr);
    v->m_nIRSwitch[MODE_REVERBDATA_OCT3 - 256] = 1;
    v->SndViewUpdate();
    if (v->GetViewMode() != MODE_REVERBDATA_OCT3)
        GTEST_SKIP() << "mode 262 needs its impulse response";
    // 25 s is treated as no usable result and reads as dashes, while 1.25 s below is printed as a
    // time.
    v->m_pReverbResults[0].RT60 = 25.0;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(246), "--");
    v->m_pReverbResults[0].RT60 = 1.25;
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(246), "1.25s");
}

TEST_F(Readouts, LevelReadoutsComeFromTheMetersOrTheLANPartner) {
    CPlotEngine& plot = *v->m_pPlot;
    // Channel 1 has no meter behind it, so what it shows depends only on the LAN switch: 1e-5
    // while the partner is still awaited, 0 without the switch.
    plot.m_channelCount = 2;
    plot.m_frequencyWeighting = 1;
    logger.aValue = 0.25;
    v->m_bLANSecondChannel = 1;
    app.m_bTwoChannelPartnerStarted = 0;
    v->UpdateLevelReadouts();
    EXPECT_DOUBLE_EQ(plot.m_levelWeighted[0], 0.25); // the A meter of channel 0
    EXPECT_DOUBLE_EQ(plot.m_levelZ[0], 0.25);
    // The partner has not started: the second channel's three levels stay 1e-5.
    EXPECT_DOUBLE_EQ(plot.m_levelWeighted[1], 1e-5);
    EXPECT_DOUBLE_EQ(plot.m_levelZ[1], 1e-5);
    EXPECT_DOUBLE_EQ(plot.m_level[1], 1e-5);
    // Without the LAN switch a channel without meters reads 0.
    v->m_bLANSecondChannel = 0;
    v->UpdateLevelReadouts();
    EXPECT_DOUBLE_EQ(plot.m_levelWeighted[1], 0.0);
    EXPECT_DOUBLE_EQ(plot.m_levelZ[1], 0.0);
}

TEST_F(Readouts, RemovingTheParameterWindowsOfAllViews) {
    v->m_ParamViews.Add();
    v->m_ParamViews.Add();
    v->RemoveParamViewsOfAllViews();
    EXPECT_EQ(v->m_ParamViews.GetCount(), 0);
    v->m_ParamViews.Add();
    // The 3.0 stands for a statistic gathered earlier. The command puts the maximum back to -1e99,
    // low enough for practically any later value to replace it.
    v->m_ParamViews.GetWindow(0)->m_statMax = 3.0;
    v->SendMessage(WM_COMMAND, 33045, 0);
    EXPECT_EQ(v->m_ParamViews.GetWindow(0)->m_statMax, -1e99);
}

TEST_F(Readouts, TheRecordTakesTheEnginesLevelsOfTheShownChannels) {
    // The engine's figures are chosen so that each derived value is easy to trace. The RMS is
    // sqrt(0.25) = 0.5, the LEQ is the energy over all samples, 4 / 88200, and the short LEQ is
    // the block's mean square itself. The measuring time is 88200 / 44100 = 2 s.
    engine.m_dBlockMeanSquare[0] = 0.25;
    engine.m_dBlockMax[0] = 0.9;
    engine.m_dBlockMin[0] = -1.2;
    engine.m_dEnergy[0] = 4.0;
    engine.m_nTotalSamples = 88200;
    engine.m_nSampleRate = 44100;
    Result().m_total = -3.0;
    Result().m_peakX = 1000.0;
    v->UpdateValueTexts();
    const CLiveValueRecord& r = *v->GetLiveValues();
    EXPECT_DOUBLE_EQ(r.ch[0].rms, 0.5);
    EXPECT_DOUBLE_EQ(r.ch[0].blockMin, -1.2);
    EXPECT_DOUBLE_EQ(r.ch[0].leq, 4.0 / 88200);
    EXPECT_DOUBLE_EQ(r.ch[0].leqShort, 0.25);
    EXPECT_DOUBLE_EQ(r.ch[0].inband, -3.0);
    EXPECT_DOUBLE_EQ(r.inband, -3.0);
    EXPECT_DOUBLE_EQ(r.measurementTime, 2.0);
    EXPECT_DOUBLE_EQ(r.longTermSamples, 88200.0);
    // The crest factor uses the block extreme of larger magnitude, here the minimum: 1.2 / 0.5 =
    // 2.4, not 0.9 / 0.5.
    EXPECT_DOUBLE_EQ(CMeasuredParamView::GetParamRawValue(10, 0, &r), 1.2 / 0.5); // crest
}

// The records' band tables: the shown channels' band levels at channel * 1024 + band and zero elsewhere,
// also after fewer bands or none were shown (every slot of the ring has held more by then).
// A hidden Measurements window is not written at every tick: it shows the last tick's texts at once when
// it is shown, and the texts of the ticks after while it is shown.
TEST_F(Readouts, AHiddenMeasurementsWindowShowsTheLastTexts) {
    meas->ShowWindow(SW_HIDE);
    const CString before = Item(248);
    SetThdN(0.001);
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(248), before) << "nothing written while hidden";
    // There is no tick between this command and the checks, so showing the window must itself
    // write the texts of the last tick.
    v->SendMessage(WM_COMMAND, kShowMeasurements1, 0);
    EXPECT_STREQ(Item(248), "0.1000%=-60.00dB");
    EXPECT_STREQ(Item(302), "THD+N");
    SetThdN(0.01);
    v->UpdateValueTexts();
    EXPECT_STREQ(Item(248), "1.0000%=-40.00dB");
}

TEST_F(Readouts, TheRecordsHoldTheShownBandsAndZeroWhereNoneIsShown) {
    CPlotEngine& plot = *v->m_pPlot;
    // The result and channel arrays end at PLOT_MAX_CHANNELS, so a larger curve count is cut to
    // it.
    const int curves = std::min(v->GetCurveCount(), PLOT_MAX_CHANNELS);
    // No band holds zero and each value names its place: band 4 of channel 1 is 1 + 4 + 100 = 105.
    // A band in the wrong slot or a leftover one therefore shows up.
    for (int c = 0; c < curves; ++c)
        for (int b = 0; b < 30; ++b)
            Result(c).m_bandValues[b] = static_cast<float>(1 + b + 100 * c);
    // The order matters. Thirty bands fill the table, ten must clear the bands 10 to 29, mode 0
    // must clear all of it although the point count is still 30, and mode 1 must fill it again.
    const struct {
        int mode, bands, shown; // the plot's band display and point count; the bands the records hold
    } steps[] = {{3, 30, 30}, {3, 10, 10}, {0, 30, 0}, {1, 30, 30}};
    for (const auto& step : steps) {
        plot.m_bandDisplayMode = step.mode;
        plot.m_data.m_pointCount = step.bands;
        // One tick more than the ring has slots, so each slot is written again in the new state
        // and the first one twice.
        for (int tick = 0; tick <= CSndView::kValueRing; ++tick)
            v->UpdateValueTexts();
        std::vector<float> expected(CValueRecord::kBands, 0.0f);
        for (int c = 0; c < curves; ++c)
            for (int b = 0; b < step.shown; ++b)
                expected[c * 1024 + b] = static_cast<float>(1 + b + 100 * c);
        // The live copy and the ring's snapshot are both compared over the whole table, zeros
        // included.
        for (const CLiveValueRecord* r : {v->GetLiveValues(), v->GetValueSnapshot()}) {
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->bandCount, step.shown) << step.mode << " " << step.bands;
            EXPECT_EQ(std::vector<float>(r->bands, r->bands + CValueRecord::kBands), expected)
                << step.mode << " " << step.bands;
        }
    }
    plot.m_bandDisplayMode = 0;
}

TEST_F(Readouts, LevelBarsShowTheBlockRmsAndTheirMarks) {
    // The bars show the root of the mean square: sqrt(0.25) = 0.5 and sqrt(0.01) = 0.1, in both
    // display modes. The marks do depend on the mode. In dB there is one, the held peak 0.8; on a
    // linear scale there are two, the block's extremes 0.6 and -0.7.
    engine.m_dBlockMeanSquare[0] = 0.25;
    engine.m_dBlockMeanSquare[1] = 0.01;
    engine.m_dPeakHold[0] = 0.8;
    engine.m_dBlockMax[0] = 0.6;
    engine.m_dBlockMin[0] = -0.7;
    CPlotEngine& plot = *v->m_pPlot;
    for (int dB : {1, 0}) {
        plot.m_data.m_valueLogMode = dB;
        v->UpdateLevelReadouts();
        EXPECT_DOUBLE_EQ(plot.m_level[0], 0.5);
        EXPECT_DOUBLE_EQ(plot.m_level[1], 0.1);
        EXPECT_DOUBLE_EQ(plot.m_barPeak, dB ? 0.8 : 0.6);
        EXPECT_DOUBLE_EQ(plot.m_barPeak2, dB ? 0.0 : -0.7);
    }
}

TEST_F(Readouts, PerformanceMonitorShowsTheEnginesLossesRingAndTimers) {
    auto* monitor = new CPerformanceMonitorDlg;
    // The slot owns its window, so the one already there is deleted before the pointer is
    // replaced.
    delete v->m_pOwned[VIEW_WND_PERFORMANCE];
    v->m_pOwned[VIEW_WND_PERFORMANCE] = monitor; // the view owns it from now on
    engine.m_nDroppedBlocks = 3;
    engine.m_nLostSamples = 4096;
    // The average rate is samples over seconds: 96000 / 2.0 = 48.0 kHz.
    engine.m_PerformanceMonitor.m_Timer[2].m_nTotalSamples = 96000;
    engine.m_PerformanceMonitor.m_Timer[2].m_dTotalSeconds = 2.0;
    engine.m_PerformanceMonitor.m_Timer[2].m_nLastCount = 1024;
    // A ring of length 0 must not become the divisor of the fill percentage; the text then shows
    // 0% and size 0.
    engine.m_InputRing.m_nFramesPerChannel = 0; // no ring: no fill
    v->UpdateValueTexts();
    EXPECT_EQ(monitor->m_strDropped, "3");
    EXPECT_EQ(monitor->m_strLost, "4096");
    EXPECT_EQ(monitor->m_strAverage[2], "48.0kHz");
    EXPECT_EQ(monitor->m_strCount[2], "1024");
    EXPECT_EQ(monitor->m_strRing, "Ringbuffer filled 0% size:0");
    // 1000 of 4000 frames make 25 %.
    engine.m_InputRing.m_nFramesPerChannel = 4000;
    engine.m_InputRing.m_nStoredFrames = 1000;
    v->UpdateValueTexts();
    EXPECT_EQ(monitor->m_strRing, "Ringbuffer filled 25% size:4000");
    // Only the counters were changed by this test, so they go back to zero before the fixture
    // takes the engine down.
    engine.m_InputRing.m_nFramesPerChannel = engine.m_InputRing.m_nStoredFrames = 0;
}

TEST_F(Readouts, LeqMinimumAndMaximumSinceTheLastReset) {
    engine.m_nSampleRate = 48000;
    // Each row is one tick with the engine's sample total, the block's mean square, and the
    // minimum and maximum expected after it. The total rises during a measurement; the drop from
    // 14400 to 4800 marks a new one, so the old 0.1 and 2.0 are forgotten and 0.3 starts both.
    const struct {
        int64_t samples;
        double block;
        double minimum, maximum;
    } ticks[] = {
        {4800, 0.5, 0.5, 0.5},  {9600, 0.1, 0.1, 0.5},
        {14400, 2.0, 0.1, 2.0}, {4800, 0.3, 0.3, 0.3}, // the measurement was reset: both start again
        {9600, 0.4, 0.3, 0.4},
    };
    for (const auto& t : ticks) {
        engine.m_nTotalSamples = t.samples;
        engine.m_dBlockMeanSquare[0] = t.block;
        v->UpdateValueTexts();
        const CLiveValueRecord& r = *v->GetLiveValues();
        EXPECT_DOUBLE_EQ(r.ch[0].leqMin, t.minimum) << t.samples;
        EXPECT_DOUBLE_EQ(r.ch[0].leqMax, t.maximum) << t.samples;
    }
    // An LEQ window shows them as its minimum and maximum.
    v->m_ParamViews.Add();
    CMeasuredParamView* w = v->m_ParamViews.GetWindow(0);
    w->m_kind = 17;
    // The sample total has not changed since the last tick, which is no reset. The new window has
    // seen only the block 0.4, yet it shows the minimum 0.3, so its statistics come from the
    // record and not from its own history.
    v->UpdateValueTexts();
    // The record holds mean squares, so the window converts with 10 * log10: 0.3 reads about -5.23
    // dB and 0.4 about -3.98 dB.
    EXPECT_NEAR(w->m_statMin, 10.0 * std::log10(0.3), 1e-9);
    EXPECT_NEAR(w->m_statMax, 10.0 * std::log10(0.4), 1e-9);
}

TEST_F(Readouts, TheLiveCopyTakesTheMarkersResistorAndRemoteBuffer) {
    engine.m_dResistor = 8.0;
    // 0.75 is exact as a float, so it can be compared as a double without a tolerance.
    engine.m_fRemoteBufferFill = 0.75f;
    v->UpdateValueTexts();
    const CLiveValueRecord& r = *v->GetLiveValues();
    EXPECT_DOUBLE_EQ(r.loadResistance, 8.0);
    EXPECT_DOUBLE_EQ(r.remoteBufferLevel, 0.75);
    EXPECT_DOUBLE_EQ(r.marker1[0], 0.0); // no cursor list: no marker values
}

TEST_F(Readouts, ParameterWindowsComeBackWithTheDocumentAsSaved) {
    TempDir dir;
    for (int i = 0; i < 3; ++i)
        v->m_ParamViews.Add();
    // Kind and position are changed on different windows, so the load has to restore each window's
    // own settings and their order.
    v->m_ParamViews.GetWindow(1)->m_kind = 38;
    v->m_ParamViews.GetWindow(2)->MoveWindow(300, 200, 150, 90);
    const std::string first = dir.file("three.wst");
    ASSERT_TRUE(doc->OnSaveDocument(first.c_str()));
    // The second file is written after going from three windows to one, which shows whether
    // entries of the removed windows stay in the saved settings.
    v->m_ParamViews.RemoveAll();
    v->m_ParamViews.Add();
    const std::string second = dir.file("one.wst");
    ASSERT_TRUE(doc->OnSaveDocument(second.c_str()));

    auto* opened = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(first.c_str()));
    ASSERT_NE(opened, nullptr);
    Pump();
    // The fixture's document is switched first, so that ViewOf(0) below means the view just
    // loaded.
    doc = opened;
    CSndView* back = ViewOf(0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_ParamViews.GetCount(), 3);
    EXPECT_EQ(back->m_ParamViews.GetWindow(1)->m_kind, 38);
    CRect r;
    back->m_ParamViews.GetWindow(2)->GetWindowRect(&r);
    // MoveWindow takes a width and a height, the rectangle holds edges: 300 + 150 = 450 and 200 +
    // 90 = 290.
    EXPECT_EQ(r, CRect(300, 200, 450, 290));
    // After the load the windows exist on their own, and each saved entry's state must read 0.
    for (const CParamView_settings& s : back->m_pSettings->paramViews)
        EXPECT_EQ(s.state, 0);

    opened = dynamic_cast<CSndDoc*>(tpl->OpenDocumentFile(second.c_str()));
    ASSERT_NE(opened, nullptr);
    Pump();
    doc = opened;
    ASSERT_NE(ViewOf(0), nullptr);
    EXPECT_EQ(ViewOf(0)->m_ParamViews.GetCount(), 1); // the two removed before the save stay away
}

TEST_F(Readouts, RoomAcousticsWindowShowsTheFirstChannelsResultsOfEachTick) {
    auto* room = dynamic_cast<CRoomAcousticDlg*>(v->GetOwnedWindow(VIEW_WND_ROOM));
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetSafeHwnd(), nullptr);
    auto text = [&](int id) {
        CString s;
        room->GetDlgItemText(id, s);
        return std::string(s.GetString());
    };
    ASSERT_NE(v->m_pReverbResults, nullptr);
    CReverb_results& r = v->m_pReverbResults[0];
    r.Clear();
    v->UpdateValueTexts(); // nothing measured: every field "--"
    for (int id : {IDC_RA_RT60, IDC_RA_T20, IDC_RA_C50, IDC_RA_D50, IDC_RA_TS})
        EXPECT_EQ(text(id), "--") << id;
    // The inputs cover the format's cases. 0.51 s stays in seconds while 0.5 s is shown as 500 ms,
    // a negative time reads as dashes, and 0.0404 s is rounded to 40 ms. Definition is a fraction
    // shown in percent. Clarity is a power ratio, so 10, 100 and 1 read 10, 20 and 0 dB.
    r.RT60 = 0.51;
    r.T20 = 0.5;
    r.T30 = -1.0;
    r.EDT = 0.25;
    r.centreTime = 0.0404;
    r.D50 = 0.5;
    r.D80 = 0.75;
    r.C50 = 10.0;
    r.C80 = 100.0;
    r.C30 = 1.0;
    v->UpdateValueTexts();
    EXPECT_EQ(text(IDC_RA_RT60), "0.51s");
    EXPECT_EQ(text(IDC_RA_T20), "500ms");
    EXPECT_EQ(text(IDC_RA_T30), "--");
    EXPECT_EQ(text(IDC_RA_EDT), "250ms");
    EXPECT_EQ(text(IDC_RA_TS), "40ms");
    EXPECT_EQ(text(IDC_RA_D50), "50.00%");
    EXPECT_EQ(text(IDC_RA_D80), "75.00%");
    EXPECT_EQ(text(IDC_RA_C50), "10.0dB");
    EXPECT_EQ(text(IDC_RA_C80), "20.0dB");
    EXPECT_EQ(text(IDC_RA_C30), "0.0dB");
    // A later result without definition: clarity and definition back to "--".
    r.D50 = 0.0;
    v->UpdateValueTexts();
    for (int id : {IDC_RA_C30, IDC_RA_C50, IDC_RA_C80, IDC_RA_D50, IDC_RA_D80})
        EXPECT_EQ(text(id), "--") << id;
    EXPECT_EQ(text(IDC_RA_RT60), "0.51s");
}

TEST_F(Readouts, ThePlotsBufferReadOutIsTheInputRingsFill) {
    engine.m_InputRing.m_nFramesPerChannel = 4000;
    engine.m_InputRing.m_nStoredFrames = 1000;
    v->UpdateLevelReadouts();
    // The plot gets the fill in frames, not the 25 % that the performance monitor would show for
    // the same ring.
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_bufferFill, 1000.0);
    engine.m_InputRing.m_nFramesPerChannel = engine.m_InputRing.m_nStoredFrames = 0;
    v->UpdateLevelReadouts();
    EXPECT_DOUBLE_EQ(v->m_pPlot->m_bufferFill, 0.0);
}

namespace {
// A channel logger whose analyser logs with its own meter and a level calibration; the wideband meters
// answer with their kind and quantity code.
class MeasuringLogger : public live_view::TestLogger {
public:
    // The answer spells out which meter was asked: 102 is kind 1 with quantity 2, so a mixed-up
    // code shows in the expected value.
    double GetWidebandValue(int, int kind, int quantity) override { return kind * 100.0 + quantity; }
    bool HasWidebandMeter(int channel, int kind) override {
        return kind == kMeterC ? cMeter && channel == 0 : TestLogger::HasWidebandMeter(channel, kind);
    }
    double GetWidebandPeak(int, int kind) override { return kind == kMeterC ? 0.6 : -1.0; }
    double GetWidebandTaktMaximum(int, int kind) override { return kind == kMeterA ? 0.75 : -1.0; }
    bool IsAnalyserLogging(int channel) override { return logging && channel == 0; }
    bool HasAnalyserMeter(int channel) override { return meter && channel == 0; }
    // Only quantity 5 gets a real answer. The other codes give -1, which would spoil the expected
    // LEQ.
    double GetAnalyserMeterValue(int, int quantity) override { return quantity == 5 ? 0.5 : -1.0; }
    double GetAnalyserMeterPeak(int) override { return 0.8; }
    int64_t GetLoggerSampleCount(int) override { return 144000; }
    // The factors are written even when the result is false, so a caller that ignores the result
    // would scale uncalibrated values by 2 and 3.
    bool GetLoggerCalibration(int, double* a, double* b) override {
        *a = 2.0;
        *b = 3.0;
        return calibrated;
    }
    bool logging = true;
    bool calibrated = false;
    bool meter = true;
    bool cMeter = false;
};
} // namespace

TEST_F(Readouts, AChannelLoggerGivesItsLevelsAndItsMeasurementTime) {
    ASSERT_EQ(v->m_pPlot->GetChannelOfCurve(0), 0);
    MeasuringLogger meters;
    // The logger is a local object, so the fixture's own one has to be put back before this test
    // returns.
    SetViewLoggerNeighbour(&meters);
    engine.m_nSampleRate = 48000;
    engine.m_nTotalSamples = 48000;
    // The engine's own figures differ from the logger's on purpose, so each check shows its
    // source: an LEQ of 0.04 against 0.25, a C peak of 0.1 against 0.8, and 1 s against 144000 /
    // 48000 = 3 s.
    engine.m_dEnergy[0] = 48000 * 0.04;
    engine.m_dPeakHoldC[0] = 0.1;
    engine.m_dBlockMeanSquare[0] = 0.09;
    v->m_pSettings->timeWeighting = 3;
    for (const bool calibrated : {false, true}) {
        meters.calibrated = calibrated;
        v->UpdateValueTexts();
        const CChannelValues& c = v->GetLiveValues()->ch[0];
        // a scales amplitudes and therefore enters the mean squares squared: the meter's 0.5 gives
        // an LEQ of 0.25, or 0.25 * 4 = 1.0 when calibrated. b scales only the C peak, 0.8 * 3 =
        // 2.4. The Fast and Slow values and the 5 s maximum are expected unscaled in both passes.
        const double a = calibrated ? 2.0 : 1.0, b = calibrated ? 3.0 : 1.0;
        EXPECT_DOUBLE_EQ(c.splAFast, 102.0); // the meters' Fast, Slow and largest Fast
        EXPECT_DOUBLE_EQ(c.splASlow, 103.0);
        EXPECT_DOUBLE_EQ(c.splAFastMax, 112.0);
        EXPECT_DOUBLE_EQ(c.max5s, 0.75);
        EXPECT_DOUBLE_EQ(c.splZ, 3.0);
        EXPECT_DOUBLE_EQ(c.spl, 103.0 * a);
        EXPECT_DOUBLE_EQ(c.cPeak, 0.8 * b); // the analyser's meter, not the engine
        EXPECT_DOUBLE_EQ(c.leq, 0.25 * a * a);
        EXPECT_DOUBLE_EQ(c.leqMax, 0.09 * a * a);
        EXPECT_DOUBLE_EQ(v->GetLiveValues()->measurementTime, 3.0); // the logger's samples
    }
    // An analyser that measures without logging still gives its (weighted) LEQ and C peak; the
    // measurement time is the engine's.
    meters.logging = false;
    meters.calibrated = false;
    v->UpdateValueTexts();
    EXPECT_DOUBLE_EQ(v->GetLiveValues()->ch[0].leq, 0.25);
    EXPECT_DOUBLE_EQ(v->GetLiveValues()->ch[0].cPeak, 0.8);
    EXPECT_DOUBLE_EQ(v->GetLiveValues()->measurementTime, 1.0);
    // "C peak" is the analyser's C meter where it feeds one, not its own meter of the display weighting;
    // the calibration scales it alike.
    meters.cMeter = true;
    for (const bool calibrated : {false, true}) {
        meters.calibrated = calibrated;
        v->UpdateValueTexts();
        EXPECT_DOUBLE_EQ(v->GetLiveValues()->ch[0].cPeak, 0.6 * (calibrated ? 3.0 : 1.0));
    }
    meters.cMeter = meters.calibrated = false;
    // Without an analyser's meter the engine measures.
    meters.meter = false;
    v->UpdateValueTexts();
    const CChannelValues& c = v->GetLiveValues()->ch[0];
    EXPECT_DOUBLE_EQ(c.cPeak, 0.1);
    // Now taken from the engine: 1920 / 48000 = 0.04.
    EXPECT_DOUBLE_EQ(c.leq, 0.04);
    SetViewLoggerNeighbour(&logger);
}

// A tone half-way between two bins of a Hann spectrum: the Measurements window's peak row reads its
// frequency, and its level without the window's scalloping loss only while "Peak interpolate" is on.
TEST_F(Readouts, ThePeakRowReadsAToneBetweenBinsInterpolatedWhilePeakInterpolateIsOn) {
    const int N = 8192;
    const double fs = 48000.0, df = fs / N;
    const double f = 75.5 * df; // 442.38 Hz
    engine.m_nSampleRate = static_cast<unsigned>(fs);
    engine.fft_size = N;
    engine.m_nChannels = engine.m_nDeviceChannels = 1;
    engine.m_nChannelMode = CHANNEL_MONO;
    engine.m_bDCBlock = 0;
    engine.m_nTriggerMode = 0;
    engine.m_nWindowType = CFFTwindow::Hanning;
    engine.m_nAverage = 1;
    // The engine's format, window and averaging are set above, before the block path is prepared
    // from them.
    engine.PrepareBlockPath();
    engine.m_bWorkIdle = 1;
    engine.m_nRunState = RUN_RUNNING;
    ASSERT_EQ(v->GetViewMode(), MODE_FFT);
    // The counter runs on across blocks, so the sine keeps its phase from one feed to the next.
    long long sample = 0;
    auto feed = [&] {
        std::vector<float> block(N);
        for (float& x : block)
            x = static_cast<float>(0.1 * std::sin(2 * M_PI * f * static_cast<double>(sample++) / fs));
        engine.ComputeSamplesFloat(block.data(), N);
        engine.ComputeFFT();
    };
    auto peakRow = [&](int interpolate) {
        engine.m_bPeakInterpolate = interpolate;
        // The flag makes the view take over the new switch; without it the second call could still
        // read the row in the first call's setting.
        engine.m_bSettingsChanged = 1;
        feed();
        Advance(1000);
        // atof stops at the unit, so only the number of each text is compared.
        return std::pair<double, double>(std::atof(Item(236)), std::atof(Item(239)));
    };
    const auto [fOn, levelOn] = peakRow(1);
    const auto [fOff, levelOff] = peakRow(0);
    // A tenth of a bin is about 0.59 Hz, while the nearest bin lies half a bin, 2.93 Hz, away. The
    // frequency must therefore be interpolated in both settings; the switch affects only the
    // level.
    EXPECT_NEAR(fOn, f, 0.1 * df) << Item(236);
    EXPECT_NEAR(fOff, f, 0.1 * df) << Item(236);
    // Interpolated: the tone's RMS level, 0.1 / sqrt(2) = -23.01 dB.
    const double rms = 20 * std::log10(0.1 / std::sqrt(2.0));
    EXPECT_NEAR(levelOn, rms, 0.02) << "interpolated";
    // The nearest bin: the Hann kind's amplitude factor 0.96376 (1 - cos) reads -0.32 dB at a bin, and
    // half a bin off |W(0.5)| = sinc(0.5) / (1 - 0.5^2) = 0.8488 takes another 1.42 dB.
    const double halfBin = (2 / M_PI) / 0.75;
    // Together that is -23.01 - 0.32 - 1.42 = -24.75 dB. The tolerance is far smaller than the
    // 1.74 dB between the two settings, so neither reading can pass for the other.
    EXPECT_NEAR(levelOff, rms + 20 * std::log10(0.96376245659547 * halfBin), 0.03) << "nearest bin";
}
