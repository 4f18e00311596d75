// The 3-D waterfall feeds of the plot engine, driven as the measurement view drives them: the view sets
// the engine's flags, ranges and impulse-response record and draws; the window receives the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/clock.h"
#include "plot/plot_engine.h"
#include "tests/plot/open_waterfall_window.h"
#include "tests/support/gdi_test_util.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class WaterfallFeedTest : public WaterfallWindowTest {
protected:
    void TearDown() override {
        e->m_rowBuffer.StopWorkers();
        WaterfallWindowTest::TearDown();
    }
    // An impulse response of n zero samples at fs, as the view's record holds it.
    void Response(int n, double fs) {
        samples.assign(static_cast<size_t>(n), 0.0f);
        ir.m_serial = 1;
        ir.m_sampleRate = fs;
        ir.m_sampleCount = n;
        ir.m_samples = samples.data();
        ir.m_validCount = n;
        e->m_impulse = &ir;
    }
    // The impulse-response feed over `rows` rows, levels in dB from -100 to 0, no normalisation.
    void ImpulseFeed(int rows, double xMax) {
        e->m_waterfallImpulse = 1;
        e->m_settings3D = rows << 24;
        e->m_normalise = 0;
        e->m_state.m_xMin = 0;
        e->m_state.m_xMax = xMax;
        e->m_state.m_yMin = -100;
        e->m_state.m_yMax = 0;
        e->m_state.m_levelDB = 1;
        e->m_state.m_reverse = 0;
        e->m_lastSerial = 0;
    }
    void Update() { e->UpdateWaterfall(nullptr, 0, 0, 0, 0); }
    // One draw starts the run, the workers end, the next draw hands the rows to the window.
    void Run() {
        Update();
        if (e->m_lastSerial == ir.m_serial) // a run started
            e->m_rowBuffer.WaitWorkersFinished();
        Update();
    }
    float At(int historyRow, int column) const { return form->m_history[historyRow][column]; }
    // Every value of the first `rows` history rows lies in 0 .. 10.
    void ExpectLevelsInRange(int rows) const {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < form->m_columns; ++c) {
                const float v = At(r, c);
                ASSERT_TRUE(v >= 0.0f && v <= 10.0f) << r << "," << c << ": " << v;
            }
    }

    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<float> samples;
    CPlotImpulseRecord ir;
};

// Level of a click of amplitude a on the window's scale: power 2 a^2 / M^2 per bin, -100 .. 0 dB.
double ClickLevel(double a, int m) {
    return (10.0 * std::log10(2.0 * a * a / (double(m) * m)) + 100.0) / 10.0;
}

// A click at sample p shows in every decay row whose cut lies at or before it, so the rows that show it
// give the hop and the start sample.
TEST_F(WaterfallFeedTest, DecayRowsCutTheChosenSpan) {
    struct Case {
        double start, end;
        int click, rowsWithClick;
        double zMin, zMax;
    } cases[] = {
        {0.0, -1.0, 850, 9, 0.0, 1.0},  // full span: hop N / R = 100
        {5.0, -1.0, 850, 9, 5.0, 1.0},  // a start beyond the response starts at sample 0
        {0.2, 0.7, 430, 5, 0.2, 0.7},   // samples 200 .. 700, hop 50
        {5.0, 7.0, 850, 9, 5.0, 7.0},   // both beyond: 0 .. N - 1, hop 99.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        Response(1000, 1000.0);
        samples[c.click] = 1.0f;
        ImpulseFeed(10, 500);
        e->m_state.m_startTime = c.start;
        e->m_state.m_endTime = c.end;
        form->m_axesReady = 0;
        Run();
        EXPECT_DOUBLE_EQ(c.zMin, form->m_zAxis.m_min);
        EXPECT_DOUBLE_EQ(c.zMax, form->m_zAxis.m_max);
        for (int r = 0; r < 10; ++r) {
            const double expected = r < c.rowsWithClick ? ClickLevel(1, 1024) : 0.0;
            EXPECT_NEAR(expected, At(r, 60), 0.01) << "row " << r;
        }
        e->m_rowBuffer.StopWorkers();
    }
}

TEST_F(WaterfallFeedTest, ReverseFlagPutsTheFirstTimeStepAtTheBack) {
    Response(1000, 1000.0);
    samples[850] = 1.0f;
    ImpulseFeed(10, 500);
    e->m_state.m_reverse = 1;
    Run();
    EXPECT_EQ(0.0f, At(0, 60)); // the last time step, past the click, in front
    for (int r = 1; r < 10; ++r)
        EXPECT_NEAR(ClickLevel(1, 1024), At(r, 60), 0.01) << r;
}

TEST_F(WaterfallFeedTest, OneWorkerComputesAllRowsInOneShareEachHandedOverOnce) {
    Response(1000, 1000.0);
    samples[0] = 1.0f;
    ImpulseFeed(120, 500);
    Update();
    CPlotRowBuffer& rb = e->m_rowBuffer;
    EXPECT_EQ(1, rb.m_workerCount);
    EXPECT_EQ(0, rb.m_workers[0].m_value2);
    EXPECT_EQ(119, rb.m_workers[0].m_value3);
    EXPECT_EQ(form->m_columns, rb.m_rowLength); // one value per window column
    rb.WaitWorkersFinished();
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(1, rb.IsRowReady(i)) << i;
    Update();
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(0, rb.IsRowReady(i)) << i;
    EXPECT_NEAR(ClickLevel(1, 1024), At(0, 60), 0.01); // only the first cut keeps the click
    // The same serial again: no new run, nothing more to hand over.
    form->m_history[0][60] = 0.0f;
    Update();
    EXPECT_EQ(0.0f, At(0, 60));
}

TEST_F(WaterfallFeedTest, SeveralWorkersShareTheRows) {
    Response(1000, 1000.0);
    samples[850] = 1.0f;
    ImpulseFeed(10, 500);
    CPlotRowBuffer& rb = e->m_rowBuffer;
    rb.m_workerCount = 3;
    Run();
    const int shares[3][2] = {{0, 3}, {4, 7}, {8, 9}};
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(shares[t][0], rb.m_workers[t].m_value2) << t;
        EXPECT_EQ(shares[t][1], rb.m_workers[t].m_value3) << t;
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_NEAR(r < 9 ? ClickLevel(1, 1024) : 0.0, At(r, 60), 0.01) << r;
    // More workers than rows: one row each, the others are not started.
    rb.StopWorkers();
    rb.ResetWorkers();
    rb.m_workerCount = 16;
    ImpulseFeed(2, 500);
    form->m_axesReady = 0;
    Update();
    EXPECT_EQ(CThreadParam::STATE_IDLE, rb.m_workers[2].m_state.load());
    for (int t = 0; t < 2; ++t)
        while (rb.m_workers[t].m_state.load() != CThreadParam::STATE_DONE)
            Sleep(1);
    Update();
    EXPECT_NEAR(ClickLevel(1, 1024), At(0, 60), 0.01);
    EXPECT_NEAR(ClickLevel(1, 1024), At(1, 60), 0.01);
}

// Sliding windows of 64 samples: a click of amplitude 2 in the first window, one of amplitude 1 in the
// sixth. The first row's maximum becomes 0 dB and the sixth keeps the same factor: -6 dB.
TEST_F(WaterfallFeedTest, NormaliseTakesTheFirstRowsMaximumForEveryRow) {
    for (int blockSize : {64, 50}) { // 50 is raised to 64 and zero-padded
        SCOPED_TRACE(blockSize);
        Response(6400, 6400.0);
        samples[10] = 2.0f;
        samples[3210] = 1.0f;
        ImpulseFeed(10, 3200);
        e->m_state.m_yMin = -40;
        e->m_normalise = 1;
        e->m_blockMode = 1;
        e->m_blockFFTSize = blockSize;
        Run();
        const double sixth = (20.0 * std::log10(0.5) + 40.0) / 4.0;
        for (int c = 10; c < form->m_columns; ++c) {
            ASSERT_NEAR(10.0, At(0, c), 1e-3) << c;
            ASSERT_NEAR(sixth, At(5, c), 1e-3) << c;
            ASSERT_EQ(0.0f, At(3, c)) << c;
        }
        e->m_rowBuffer.StopWorkers();
    }
}

// The backward integral of an exponential decay falls at the decay's own rate: cutting a noise decay of
// T = 0.5 s later and later, the rows' mean level falls by 60 dB per 0.5 s.
TEST_F(WaterfallFeedTest, DecayOfReverberantNoiseFallsSixtyDecibelsPerReverberationTime) {
    const double fs = 48000, t60 = 0.5;
    Response(48000, fs);
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    const double decay = 3.0 * std::log(10.0) / t60; // amplitude e^-(decay t): -60 dB at t60
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = noise(rng) * static_cast<float>(std::exp(-decay * i / fs));
    ImpulseFeed(20, 10000);
    e->m_state.m_xMin = 200;
    e->m_state.m_yMin = -150;
    e->m_state.m_endTime = t60; // 20 cuts, 25 ms apart
    e->m_normalise = 1;
    Run();
    std::vector<double> level(20);
    for (int r = 0; r < 20; ++r) {
        double sum = 0;
        for (int c = 0; c < form->m_columns; ++c) {
            ASSERT_GT(At(r, c), 0.0f) << "row " << r << " reached the floor";
            sum += At(r, c) * 15.0 - 150.0;
        }
        level[r] = sum / form->m_columns;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int r = 0; r < 20; ++r) {
        const double t = r * 0.025;
        sx += t, sy += level[r], sxx += t * t, sxy += t * level[r];
    }
    const double slope = (20 * sxy - sx * sy) / (20 * sxx - sx * sx);
    EXPECT_NEAR(-60.0, slope * t60, 2.0);
}

TEST_F(WaterfallFeedTest, BadResponsesAndRangesNeverLeaveTheLevelScale) {
    struct Case {
        const char* name;
        double fs;
        int n;
        float value;
        double xMax, yMin, yMax;
        int blockMode, blockSize, rowsWord;
        bool runs;
    } cases[] = {
        {"rate 0", 0.0, 1000, 1.0f, 500, -100, 0, 0, 0, 10, false},
        {"negative rate", -48000.0, 1000, 1.0f, 500, -100, 0, 0, 0, 10, false},
        {"NaN rate", kNaN, 1000, 1.0f, 500, -100, 0, 0, 0, 10, false},
        {"no samples", 1000.0, 0, 1.0f, 500, -100, 0, 0, 0, 10, false},
        {"NaN samples", 1000.0, 1000, kNaN, 500, -100, 0, 0, 0, 10, true},
        {"x beyond half the rate", 1000.0, 1000, 1.0f, 100000, -100, 0, 0, 0, 10, true},
        {"empty level range", 1000.0, 1000, 1.0f, 500, -50, -50, 0, 0, 10, true},
        {"block size 0", 1000.0, 1000, 1.0f, 500, -100, 0, 1, 0, 10, true},
        {"block larger than the response", 1000.0, 1000, 1.0f, 500, -100, 0, 1, 1 << 16, 10, true},
        {"negative row count", 1000.0, 1000, 1.0f, 500, -100, 0, 0, 0, -3, true},
        {"one sample", 1000.0, 1, 1.0f, 500, -100, 0, 0, 0, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Response(std::max(c.n, 1), c.fs);
        ir.m_sampleCount = c.n;
        for (float& s : samples)
            s = c.value;
        ImpulseFeed(10, c.xMax);
        e->m_settings3D = static_cast<int>(static_cast<unsigned>(c.rowsWord) << 24);
        e->m_state.m_yMin = c.yMin;
        e->m_state.m_yMax = c.yMax;
        e->m_blockMode = c.blockMode;
        e->m_blockFFTSize = c.blockSize;
        e->m_normalise = 1;
        form->m_axesReady = 0;
        Run();
        EXPECT_EQ(c.runs ? 1 : 0, e->m_lastSerial);
        const int rows = std::max(c.rowsWord, 2);
        EXPECT_EQ(rows, form->m_rows);
        if (c.runs)
            ExpectLevelsInRange(rows);
        e->m_rowBuffer.StopWorkers();
    }
}

TEST_F(WaterfallFeedTest, ClearingTheFlagStopsTheWorkersAtTheirNextRow) {
    Response(1 << 16, 48000.0);
    ImpulseFeed(120, 10000);
    e->m_blockMode = 1;
    e->m_blockFFTSize = 1 << 16;
    Update();
    while (!e->m_rowBuffer.IsRowReady(0))
        Sleep(1);
    e->m_waterfallImpulse = 0;
    e->m_rowBuffer.WaitWorkersFinished();
    EXPECT_EQ(0, e->m_rowBuffer.IsRowReady(119));
    EXPECT_EQ(98, form->m_style.load()); // the run's style: grid, no z grid, solid surface
    EXPECT_EQ(0, form->m_liveFeed);
}

// The live feed: one spectrum of points 10 Hz apart on a 0 .. 10 kHz view, levels 0 .. 1.
class LiveFeedTest : public WaterfallFeedTest {
protected:
    void SetUp() override {
        WaterfallFeedTest::SetUp();
        spectrum.assign(1000, 0.0f);
        e->m_channelCount = 1;
        e->m_channelData[0] = spectrum.data();
        e->m_data.m_pointCount = 1000;
        e->m_xSpacing = 10.0;
        e->m_view.m_xMin = 0;
        e->m_view.m_xMax = 10000;
        e->m_view.m_yMin = 0;
        e->m_view.m_yMax = 1;
        e->m_waterfallLive = 1;
        e->m_settings3D = (30 << 24) | STYLE_GRID | STYLE_JET;
        e->m_refreshInterval = 0.05;
    }
    void Push() {
        e->m_reductionsInvalid = 1;
        Update();
    }
    std::vector<float> spectrum;
};

TEST_F(LiveFeedTest, WindowTakesRangesStyleAndRowCount) {
    Push();
    EXPECT_EQ(30, form->m_rows);
    EXPECT_EQ(1, form->m_liveFeed);
    EXPECT_EQ(e->m_settings3D, form->m_style.load());
    EXPECT_DOUBLE_EQ(1.5, form->m_zAxis.m_max);
    EXPECT_DOUBLE_EQ(0.05, form->m_rowInterval);
    EXPECT_DOUBLE_EQ(10000, form->m_xAxis.m_max);
    EXPECT_DOUBLE_EQ(10000, form->m_walls.m_maximum);
    EXPECT_EQ(0, form->m_helpSwitch);
    e->m_settings3D |= STYLE_HELP;
    Push();
    EXPECT_EQ(1, form->m_helpSwitch);
}

TEST_F(LiveFeedTest, AColumnOverSeveralPointsShowsTheirLargest) {
    // Column 61 covers 5000 .. 5083 Hz, points 499 .. 508.
    spectrum[503] = spectrum[504] = spectrum[506] = 0.3f;
    spectrum[505] = 0.7f;
    Push();
    EXPECT_NEAR(7.0f, At(0, 61), 1e-5);
    EXPECT_EQ(0.0f, At(0, 60));
    EXPECT_EQ(0.0f, At(0, 62));
}

TEST_F(LiveFeedTest, ValuesOutsideTheLevelRangeAreClamped) {
    e->m_view.m_yMin = 0.2;
    e->m_view.m_yMax = 0.8;
    for (auto [value, expected] : {std::pair{0.1f, 0.0f}, std::pair{0.9f, 10.0f}, std::pair{kNaN, 0.0f}}) {
        std::fill(spectrum.begin(), spectrum.end(), value);
        Push();
        for (int c = 0; c < form->m_columns; ++c)
            ASSERT_EQ(expected, At(0, c)) << value << " column " << c;
    }
    // Decibels of the values: 10 log10(0.01) = -20 dB on a -30 .. -10 dB scale.
    e->m_data.m_valueLogMode = 1;
    e->m_view.m_yMin = -30;
    e->m_view.m_yMax = -10;
    std::fill(spectrum.begin(), spectrum.end(), 0.01f);
    Push();
    EXPECT_NEAR(5.0f, At(0, 40), 1e-4);
}

// Few points, 1 kHz apart, on columns of 167 Hz: a column inside one point interval interpolates at its
// start, one that passes a point shows the larger; beyond the data (the x range runs to 20 kHz) the
// columns take the last pair of points instead of reading past the spectrum.
TEST_F(LiveFeedTest, NarrowColumnsInterpolateAndStayInsideTheSpectrum) {
    std::vector<float> ramp(10);
    for (int i = 0; i < 10; ++i)
        ramp[i] = i / 10.0f;
    e->m_channelData[0] = ramp.data();
    e->m_data.m_pointCount = 10;
    e->m_xSpacing = 1000;
    e->m_view.m_xMax = 20000;
    e->m_view.m_yMax = 2;
    Push();
    const struct {
        int column;
        double value; // on 0 .. 2
    } cases[] = {{3, 0.0333333}, {14, 0.2166667}, {7, 0.1}, {54, 0.8833333}, {80, 0.9}, {119, 0.9}};
    for (auto c : cases)
        EXPECT_NEAR(c.value * 5.0, At(0, c.column), 1e-4) << c.column;
}

TEST_F(LiveFeedTest, BadSpacingsAndRangesAddNoRowOrStayOnTheScale) {
    const struct {
        const char* name;
        double spacing, xMin, xMax, yMin, yMax;
        int points, xLog;
        bool adds;
    } cases[] = {
        {"spacing 0", 0.0, 0, 10000, 0, 1, 1000, 0, false},
        {"NaN spacing", std::nan(""), 0, 10000, 0, 1, 1000, 0, false},
        {"one point", 10.0, 0, 10000, 0, 1, 1, 0, false},
        {"logarithmic from 0", 10.0, 0, 10000, 0, 1, 1000, 1, true},
        {"negative x range", 10.0, -5000, -100, 0, 1, 1000, 0, true},
        {"empty level range", 10.0, 0, 10000, 0.5, 0.5, 1000, 0, true},
    };
    std::fill(spectrum.begin(), spectrum.end(), 0.5f);
    Push(); // a good row first: the window has its history
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e->m_xSpacing = c.spacing;
        e->m_view.m_xMin = c.xMin;
        e->m_view.m_xMax = c.xMax;
        e->m_view.m_yMin = c.yMin;
        e->m_view.m_yMax = c.yMax;
        e->m_data.m_pointCount = c.points;
        e->m_data.m_xLog = c.xLog;
        std::fill(form->m_history[0], form->m_history[0] + form->m_columns, -1.0f);
        Push();
        if (c.adds)
            ExpectLevelsInRange(1);
        else
            EXPECT_EQ(-1.0f, At(0, 0));
    }
}

TEST_F(LiveFeedTest, OnlyDrawsWithNewDataAddRows) {
    Canvas canvas(400, 300);
    std::fill(spectrum.begin(), spectrum.end(), 0.5f);
    e->PrepareCurves();
    e->DrawFrame(&canvas.dc, 0, 0, 400, 300);
    e->Draw(&canvas.dc, 0, 0, 400, 300);
    EXPECT_NEAR(5.0f, At(0, 10), 1e-5);
    std::fill(spectrum.begin(), spectrum.end(), 0.8f);
    e->Draw(&canvas.dc, 0, 0, 400, 300); // the first draw cleared the reductions-invalid byte
    EXPECT_NEAR(5.0f, At(0, 10), 1e-5);
    EXPECT_EQ(0.0f, At(1, 10));
    e->m_reductionsInvalid = 1;
    e->Draw(&canvas.dc, 0, 0, 400, 300);
    EXPECT_NEAR(8.0f, At(0, 10), 1e-5);
    EXPECT_NEAR(5.0f, At(1, 10), 1e-5);
    // The frame makes the window rebuild its axes; the 3-D viewer switches the live feed off.
    EXPECT_EQ(1, form->m_axesReady);
    e->DrawFrame(&canvas.dc, 0, 0, 400, 300);
    EXPECT_EQ(0, form->m_axesReady);
    e->m_viewer3D = 1;
    e->m_reductionsInvalid = 1;
    e->Draw(&canvas.dc, 0, 0, 400, 300);
    EXPECT_EQ(0, form->m_liveFeed);
    EXPECT_NEAR(8.0f, At(0, 10), 1e-5);
}

TEST_F(LiveFeedTest, MarkerListBecomesWallsUpTo256) {
    std::vector<double> markers(300);
    for (int i = 0; i < 300; ++i)
        markers[i] = 100.0 + i;
    e->m_readout.m_cursorListOn = 1;
    e->m_readout.m_cursorListCount = 300;
    e->m_readout.m_cursorListX = markers.data();
    Push();
    EXPECT_EQ(MARKER_WALLS_MAX, form->m_walls.m_count);
    EXPECT_EQ(355.0f, form->m_walls.m_frequencies[255]);
    e->m_readout.m_cursorListOn = 0;
    Push();
    EXPECT_EQ(0, form->m_walls.m_count);
}

// 99 draws of a tone that moves from 100 Hz to 10 kHz on a logarithmic axis: the ridge runs across the
// surface, one column step per draw or so (the picture is kept in QVX_WATERFALL_PNG_DIR when set).
TEST_F(LiveFeedTest, AMovingToneLeavesARidgeAcrossTheSurface) {
    e->m_settings3D = (99 << 24) | STYLE_GRID | STYLE_SOLID | STYLE_JET;
    e->m_data.m_xLog = 1;
    e->m_view.m_xMin = 50;
    e->m_view.m_xMax = 20000;
    e->m_view.m_yMin = -60;
    e->m_view.m_yMax = 0;
    e->m_data.m_valueLogMode = 1;
    for (int d = 0; d < 99; ++d) {
        const double f = 100.0 * std::pow(100.0, d / 98.0);
        for (int i = 0; i < 1000; ++i) {
            const double x = (i * 10.0 - f) / 60.0;
            spectrum[i] = static_cast<float>(1e-6 + std::exp(-x * x));
        }
        Push();
    }
    // Oldest row at the back: its ridge near 100 Hz, the newest in front near 10 kHz.
    int previous = -1, rising = 0;
    for (int r = 98; r >= 0; --r) {
        int peak = 0;
        for (int c = 1; c < form->m_columns; ++c)
            if (At(r, c) > At(r, peak))
                peak = c;
        rising += peak >= previous;
        previous = peak;
    }
    EXPECT_EQ(99, rising);
    EXPECT_GT(previous, 100); // 10 kHz: column 106 of 120 on 50 Hz .. 20 kHz
    Frames(2);
    CImageFile image;
    ASSERT_TRUE(image.CreateFromHBITMAP(GetWindowSurface(form->GetSafeHwnd())));
    EXPECT_TRUE(image.Save(PicturePath("live_ridge.png").c_str(), IMAGE_FORMAT_PNG));
}

} // namespace
