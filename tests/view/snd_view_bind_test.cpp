/*
 * Checks which data a view's BindPlotData hands to its plot: point count, x and y arrays,
 * per-channel curves, band levels and the overload flag. A test opens a one-view document, picks a
 * display through the view's settings or switches, fills the fixture's engine, logger, analyser or
 * app with known values, binds, and reads the plot back. Many checks compare addresses, because
 * the plot is pointed at the source arrays, so those must outlive the binding. Binding is repeated
 * after a change of settings or data, since the plot's fields are expected to follow only then.
 * The message maps and dynamic-creation code of the fixture's classes are also defined here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "live_view_fixture.h"
#include "room/reverb_results.h"

// The fixture's classes are made here once for the whole test program.
namespace live_view {
// These macros expand to ordinary, non-inline definitions, so repeating them in a second source
// file of the same program would give duplicate symbols at link time.
IMPLEMENT_DYNCREATE(Frame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CountingView, CSndView)
BEGIN_MESSAGE_MAP(CountingView, CSndView)
ON_MESSAGE(0x408, OnLoadDefaultIni)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(NotingWnd, CWnd)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()
int CountingView::s_loadDefaultIni = 0;
} // namespace live_view

namespace {

using Bind = live_view::Fixture;

// Voiced points of one pitch every 50 ms over the span; the analyser's first two points are its own.
void FillTones(CToneAnalyzer& tones, float first, float second, float pitch, double span) {
    tones.m_Points[0].pitch = first;
    tones.m_Points[0].level = 10.0f;
    tones.m_Points[1].pitch = second;
    tones.m_Points[1].level = 11.0f;
    int n = 2;
    // The tones start at index 2, behind the analyser's own two points, so n ends as the total
    // count. A span of 3.2 s gives about 65 tones; the rounding of the summed 0.05 steps decides
    // whether the last one is included. The span must fit into m_Points.
    for (double t = 0.0; t <= span; t += 0.05, ++n) {
        tones.m_Points[static_cast<size_t>(n)].pitch = pitch;
        tones.m_Points[static_cast<size_t>(n)].level = 20.0f;
        tones.m_Points[static_cast<size_t>(n)].time = static_cast<float>(t);
    }
    tones.m_nPointCount = n;
    // The block duration equals the spacing of the points above, so a segment of 1.0 s covers 20
    // of them.
    tones.m_dBlockDuration = 0.05;
    tones.m_dSegmentLength = 1.0;
}

} // namespace

TEST_F(Bind, ToneAnalyserCloudAndSingleTones) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    ASSERT_NE(v, nullptr);
    v->m_pSettings->phonetogram = 1;
    ASSERT_EQ(v->GetViewMode(), MODE_TONE_ANALYZER);
    CToneAnalyzer& tones = engine.m_ToneAnalyzer;

    // An empty analyser must leave the plot with no points instead of those of an earlier binding.
    tones.m_nPointCount = 0;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->GetPointCount(), 0);
    // With fewer than two tones the single-tone display's first two points are zero, never unset.
    tones.m_nDisplayMode = 1;
    v->BindPlotData();
    ASSERT_EQ(v->m_pPlot->GetPointCount(), 2);
    EXPECT_EQ(v->m_pPlot->m_xArray[0], 0.0f);
    EXPECT_EQ(v->m_pPlot->m_xArray[1], 0.0f);
    EXPECT_EQ(v->m_pPlot->m_yData[1], 0.0f);

    FillTones(tones, 100.0f, 150.0f, 200.0f, 3.2);
    tones.m_nDisplayMode = 0;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->GetPointCount(), tones.m_nPointCount);
    tones.m_nDisplayMode = 1;
    v->BindPlotData();
    // 3.2 s in segments of 1.0 s give three whole ones, and the remaining 0.2 s adds none. With
    // the two leading points the plot shows 2 + 3 = 5.
    ASSERT_EQ(tones.m_nSegmentCount, 3);
    ASSERT_EQ(v->m_pPlot->GetPointCount(), 5);
    const float* x = v->m_pPlot->m_xArray;
    EXPECT_EQ(x[0], 100.0f);
    EXPECT_EQ(x[1], 150.0f);
    for (int k = 2; k < 5; ++k)
        EXPECT_NEAR(x[k], 200.0f, 1e-3);
    // Zero spacing goes with an explicit x array; the loudness display does the opposite, with a
    // spacing of 0.1 and no array.
    EXPECT_EQ(v->m_pPlot->m_xSpacing, 0.0);
}

TEST_F(Bind, LoudnessWinsOverAnActiveSweepWhateverTheMode) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The view keeps bare pointers into these local vectors, so they have to live through every
    // binding of this test.
    std::vector<float> sx(7, 1.0f), sy(7, 2.0f);
    v->m_pSweepX = sx.data();
    v->m_pSweepY = sy.data();
    v->m_nSweepPoints = 7;
    v->m_pSettings->mode96 = 1;
    v->m_pSettings->resultCount = 1;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->GetPointCount(), 7);
    EXPECT_EQ(v->m_pPlot->m_xArray, sx.data());
    EXPECT_EQ(v->m_pPlot->m_yData, sy.data());

    // The sweep pointers stay set in both passes. The first keeps mode96 on, as in the sweep
    // binding above, the second turns it off, and the 240 loudness values must win both times.
    for (int mode : {0, 1}) {
        v->m_pSettings->mode96 = mode == 0 ? 1 : 0;
        v->m_pSettings->specificLoudness = 1;
        v->BindPlotData();
        EXPECT_EQ(v->m_pPlot->GetPointCount(), 240);
        EXPECT_EQ(v->m_pPlot->m_xSpacing, 0.1);
        EXPECT_EQ(v->m_pPlot->m_yData, engine.m_fSpecificLoudness[0]);
        EXPECT_EQ(v->m_pPlot->m_xArray, nullptr) << "the loudness bands lie 0.1 bark apart";
    }
    // The vectors end with this body, before the fixture is torn down, so the view must let go of
    // them here.
    v->m_pSweepX = v->m_pSweepY = nullptr;
}

TEST_F(Bind, LevelViewerBindsOneChannelAsCurveZero) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->longTermView = 1;
    ASSERT_EQ(v->GetViewMode(), MODE_SPL_VIEWER);
    logger.times = {0.0f, 1.0f, 2.0f};
    logger.curves = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

    // Three curves are stored, but the channel count decides: one channel goes to m_yData and
    // leaves the channel slots empty.
    logger.channels = 1;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->GetPointCount(), 3);
    EXPECT_EQ(v->m_pPlot->m_xArray, logger.times.data());
    EXPECT_EQ(v->m_pPlot->m_yData, logger.curves[0].data());
    EXPECT_EQ(v->m_pPlot->m_channelData[0], nullptr);

    // With several channels the roles swap: m_yData becomes null and each curve gets its own slot.
    logger.channels = 3;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_yData, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(v->m_pPlot->m_channelData[c], logger.curves[static_cast<size_t>(c)].data());
}

TEST_F(Bind, ReverberationPerBandShowsOccupiedRoomTimesWhereFlagged) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The switches are indexed by the mode number less 256.
    v->m_nIRSwitch[MODE_REVERBDATA_OCT3 - 256] = 1;
    ASSERT_EQ(v->GetViewMode(), MODE_REVERBDATA_OCT3);
    CReverb_results* r = v->m_pReverbResults;
    r[0].thirdOctaveBands = 5;
    // Only the second result is flagged, so channel 0 must keep the plain times while channel 1
    // takes the occupied ones.
    r[1].occupied = 1;
    v->m_pPlot->m_channelCount = 2;
    // A leftover pointer beyond the two channels in use; binding has to clear it, or the plot
    // would keep a stale curve.
    v->m_pPlot->m_channelData[5] = r[0].oct3RT60;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->GetPointCount(), 5);
    EXPECT_EQ(v->m_pPlot->m_yData, nullptr);
    EXPECT_EQ(v->m_pPlot->m_xArray, r[0].oct3Fcenter);
    EXPECT_EQ(v->m_pPlot->m_channelData[0], r[0].oct3RT60);
    EXPECT_EQ(v->m_pPlot->m_channelData[1], r[1].oct3RT60Occupied);
    EXPECT_EQ(v->m_pPlot->m_channelData[5], nullptr);
}

TEST_F(Bind, BandsWithoutMeterAndTheTablesLayout) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    analyser.m_nBands = 4;
    // Bands 1 and 2 have no meter, yet they are expected to differ: band 1 falls to the floor of
    // 1e-9 and band 2 reads 1.0, on the channel without an analyser as well.
    analyser.withoutMeter = {1, 2};
    engine.m_pAnalyser[0] = &analyser;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 3;
    v->m_pPlot->m_channelCount = 2;
    v->BindPlotData();
    CPlotEngine& p = *v->m_pPlot;
    ASSERT_EQ(p.m_extBandCount, 4);
    EXPECT_EQ(p.GetPointCount(), 4);
    EXPECT_EQ(p.m_extBandX[3], 4000.0f);
    EXPECT_EQ(p.m_bandType, 3);
    EXPECT_EQ(p.m_timeWeighting, v->m_pSettings->timeWeighting);
    // Channel 0: bands 0 and 3 from their meters, 1 without a meter, 2 the fixed 1.0.
    EXPECT_EQ(p.m_extBandValues[0], 0.5f);
    EXPECT_EQ(p.m_extBandHold[0], 2.0f);
    EXPECT_EQ(p.m_extBandValues[1], 1e-9f);
    EXPECT_EQ(p.m_extBandHold[1], 0.0f);
    EXPECT_EQ(p.m_extBandValues[2], 1.0f);
    EXPECT_EQ(p.m_extBandHold[2], 0.0f);
    EXPECT_EQ(p.m_extBandValues[3], 2.0f);
    // Channel 1 has no analyser: at c x B + b.
    EXPECT_EQ(p.m_extBandValues[4 + 0], 1e-9f);
    // With four bands per channel, band 2 of channel 1 lies at 1 x 4 + 2 = 6.
    EXPECT_EQ(p.m_extBandValues[4 + 2], 1.0f);

    v->m_pSettings->barGraph = 0;
    v->BindPlotData();
    // The band count alone must drop to zero once the bar graph is off.
    EXPECT_EQ(p.m_extBandCount, 0);
}

TEST_F(Bind, OverloadThreshold) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    analyser.m_nBands = 2;
    engine.m_pAnalyser[0] = &analyser;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 1;
    engine.m_nRunState = RUN_RUNNING;
    struct Case {
        double peak_dB;
        int deviceKind;
        double userClip;
        int calibrated;
        int overload;
    } cases[] = {
        {-0.1, 0, 10000.0, 0, 1},  // default threshold -0.2 dB
        {-0.3, 0, 10000.0, 0, 0},  // below it
        {-0.1, 11, 10000.0, 0, 0}, // the USB microphone: 160 dB
        {-0.1, 12, 10000.0, 0, 0}, // and its sibling
        {-0.1, 0, 9999.0, 0, 0},   // the user's level replaces the threshold
        {-0.1, 11, -1.0, 0, 1},    // also that of the microphone
        {-0.1, 0, 10000.0, 1, 0},  // calibrated: the offset comes off the level
        {77.0, 0, 10000.0, 1, 0},  // calibrated by 94 dB: a tone 17 dB below full scale
        {93.9, 0, 10000.0, 1, 1},  // and one at full scale
        {-1e9, 0, 10000.0, 0, 0},  // a meter without a sample since its reset has no peak
    };
    for (const Case& c : cases) {
        // Turns the level into a linear peak: -0.1 dB is about 0.989 and lies above the -0.2 dB
        // threshold of about 0.977. For -1e9 dB the power underflows to exactly 0. In the
        // calibrated rows 94 dB come off again: 77.0 becomes -17 and 93.9 becomes -0.1, so only
        // the latter overloads.
        logger.peak = std::pow(10.0, c.peak_dB / 20.0);
        engine.m_App.m_nInterfaceType = c.deviceKind;
        app.m_clipLevelUser_dB = c.userClip;
        engine.m_bLevelOffset = c.calibrated;
        engine.m_fLevelOffset_dB = 94.0f;
        v->BindPlotData();
        EXPECT_EQ(v->m_pPlot->m_overload, c.overload)
            << c.peak_dB << " dB, kind " << c.deviceKind << ", clip " << c.userClip;
    }
    // The Data Translation front-ends bring their own overload indication too.
    engine.m_App.m_nInterfaceType = 0;
    app.m_clipLevelUser_dB = 10000.0;
    engine.m_bLevelOffset = 0;
    logger.peak = std::pow(10.0, -0.1 / 20.0);
    // The same -0.1 dB peak is used throughout; type 14 is the counter-check that still overloads
    // by level.
    for (const auto& c : {std::pair<int, int>{13, 0}, {19, 0}, {22, 0}, {14, 1}}) {
        engine.m_InputDevice.deviceType = c.first;
        v->BindPlotData();
        EXPECT_EQ(v->m_pPlot->m_overload, c.second) << "input device type " << c.first;
    }
    engine.m_InputDevice.deviceType = 0;
    // A full-scale sample whose hold has run out no longer overloads: the flag follows the held peak,
    // not the peak since the reset.
    logger.peakSinceReset = 1.0;
    // 0.1414 is about -17 dB, well below the threshold, while the peak since the reset stands at
    // full scale.
    logger.peak = 0.1414;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_overload, 0);
    logger.peakSinceReset = 0.0;
    // A running logger counts each overloaded binding with the level.
    logger.running = true;
    engine.m_bLevelOffset = 0;
    engine.m_App.m_nInterfaceType = 0;
    app.m_clipLevelUser_dB = 10000.0;
    logger.peak = 1.0;
    v->BindPlotData();
    // The logger was not running during the earlier overloads, so this binding's entry is the only
    // one; a peak of 1.0 is logged as 0 dB.
    ASSERT_EQ(logger.overloads.size(), 1u);
    EXPECT_NEAR(logger.overloads[0], 0.0f, 1e-6);
    // Without a running engine nothing is overloaded.
    engine.m_nRunState = RUN_CLOSED;
    // The peak is still 1.0, so only the closed run state can clear the flag.
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_overload, 0);
}

TEST_F(Bind, StoredLoggerDataShowsAveragedLevelsOfItsBandType) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    analyser.m_nBands = 2;
    engine.m_pAnalyser[0] = &analyser;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 3;
    // The view asks for band fraction 3 and time weighting 2; the stored data must override both,
    // with band type 1 and weighting 5, and also set the channel count.
    v->m_pSettings->timeWeighting = 2;
    logger.stored = true;
    logger.bandType = 1;
    logger.channels = 1;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_timeWeighting, 5);
    EXPECT_EQ(v->m_pPlot->m_bandType, 1);
    EXPECT_EQ(v->m_pPlot->m_channelCount, 1);
}

TEST_F(Bind, LANSlaveBandsOfTheSecondChannel) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    analyser.m_nBands = 4;
    engine.m_pAnalyser[0] = &analyser;
    v->m_pSettings->barGraph = 1;
    v->m_pSettings->bandFraction = 3;
    v->m_pPlot->m_channelCount = 2;
    v->m_bLANSecondChannel = 1;
    app.m_bTwoChannelPartnerStarted = 1;
    app.lanLevels = {0.25f, 0.75f};
    app.lanMax = {3.0f, 4.0f};
    // A reply of 2 fills bands 0 and 1, so band 3 falls to the floor of 1e-5. With 257 or -1 no
    // received level is used and band 0 falls to the floor too.
    struct Case {
        int reply;
        float band0, band3;
    } cases[] = {{2, 0.25f, 1e-5f}, {257, 1e-5f, 1e-5f}, {-1, 1e-5f, 1e-5f}};
    for (const Case& c : cases) {
        app.lanReplyCount = c.reply;
        v->BindPlotData();
        const float* levels = v->m_pPlot->m_extBandValues;
        EXPECT_EQ(levels[4 + 0], c.band0) << c.reply;
        EXPECT_EQ(levels[4 + 3], c.band3) << c.reply;
        EXPECT_EQ(levels[0], 0.5f) << "channel 0 stays local";
    }
    app.lanReplyCount = 2;
    v->BindPlotData();
    // The hold values come from the partner's maxima: index 4 + 1 is band 1 of the second channel.
    EXPECT_EQ(v->m_pPlot->m_extBandHold[4 + 1], 4.0f);
}

TEST_F(Bind, ModeChangedFlagOnlyForANewPointCount) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->specificLoudness = 1;
    v->BindPlotData();
    // The first binding may have raised the flag, so it is cleared by hand; the second finds the
    // same 240 points and must leave it alone. Going from 240 points to 0 below raises it.
    v->m_pPlot->m_bModeChanged = 0;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_bModeChanged, 0);
    v->m_pSettings->specificLoudness = 0;
    v->m_pSettings->phonetogram = 1;
    engine.m_ToneAnalyzer.m_nPointCount = 0;
    v->BindPlotData();
    EXPECT_EQ(v->m_pPlot->m_bModeChanged, 1);
}

TEST_F(Bind, SimpleScopeShowsTheLastBlocksSamplesWhileTheEngineComputesSpectra) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const int N = 256;
    engine.m_nSampleRate = 8000;
    engine.fft_size = N;
    engine.m_nChannels = 1;
    engine.m_nDeviceChannels = 1;
    engine.m_nChannelMode = CHANNEL_MONO;
    // DC filter and trigger are off, so the samples can be compared with the input one by one.
    // These settings are made before PrepareBlockPath is called.
    engine.m_bDCBlock = 0;
    engine.m_nTriggerMode = 0;
    engine.m_nWindowType = 0;
    engine.PrepareBlockPath();
    engine.m_bWorkIdle = 1;
    engine.m_nRunState = RUN_RUNNING;
    std::vector<float> block(N);
    for (int j = 0; j < N; ++j)
        block[static_cast<size_t>(j)] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 16 * j / N));
    // The block is a sine of amplitude 0.5 with 16 whole periods in 256 samples, which is 500 Hz
    // at 8000 Hz.
    engine.ComputeSamplesFloat(block.data(), N);
    engine.ComputeFFT(); // the analysis buffer now holds the block's spectrum
    ASSERT_GT(engine.m_nPublished, 0);

    v->m_pSettings->levelView = 2; // this view's simple scope; the engine stays a spectrum analyser
    ASSERT_EQ(v->GetViewMode(), MODE_SIMPLE_SCOPE);
    v->BindPlotData();
    // If the scope were bound to the analysis buffer, it would show spectrum values here and the
    // comparison with the block would fail.
    const float* shown = v->m_pPlot->m_channelData[0];
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(v->m_pPlot->GetPointCount(), N);
    for (int j = 0; j < N; ++j)
        ASSERT_NEAR(shown[j], block[static_cast<size_t>(j)], 1e-6) << j;
    engine.m_nRunState = RUN_CLOSED;
}
