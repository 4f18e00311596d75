// Bands computed from a narrow-band spectrum as falling bars with peak markers, the step line of a
// level table, and which band display the bar mode chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

struct BarChart {
    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<float> data;
    int w = 900, h = 400;
    BarChart(int n, double df, int bandsPerOctave, double x0, double x1) : data(static_cast<size_t>(n), 0.0f) {
        e->m_channelCount = 1;
        e->m_channelData[0] = data.data();
        e->m_curveStyles[0].m_colorIndex = 1;
        e->UpdateCurvePens();
        e->m_data.m_pointCount = n;
        e->m_xSpacing = df;
        e->m_data.m_xLog = 1;
        e->m_view.m_xMin = x0;
        e->m_view.m_xMax = x1;
        e->m_view.m_yMin = 0;
        e->m_view.m_yMax = 100;
        e->m_bandBarMode = 1;
        e->m_bandsPerOctave = bandsPerOctave;
        e->m_barDecay = 0.9;
        e->m_markerDecay = 1.0;
    }
    void Draw(Canvas& c) {
        e->PrepareCurves();
        e->DrawFrame(&c.dc, 0, 0, w, h);
        e->Draw(&c.dc, 0, 0, w, h);
    }
};

} // namespace

TEST(BandBars, FirstCentreIsThePowerOfKMultipleOfTheDecadeThatReachesXMinimum) {
    struct Case {
        int z;
        double xmin;
    };
    const Case cases[] = {{3, 20.0}, {3, 100.0}, {1, 45.0}, {12, 7.0}, {6, 0.2}};
    for (const Case& cs : cases) {
        BarChart k(4096, 24000.0 / 4096, cs.z, cs.xmin, 20000.0);
        Canvas c(k.w, k.h);
        k.Draw(c);
        const double r = std::pow(2.0, 1.0 / cs.z);
        double m = std::pow(10.0, std::floor(std::log10(cs.xmin)));
        while (m < cs.xmin)
            m *= r;
        EXPECT_FLOAT_EQ(k.e->m_bandCentre[0], static_cast<float>(m)) << cs.z << " " << cs.xmin;
        EXPECT_FLOAT_EQ(k.e->m_bandLower[0], static_cast<float>(m / std::sqrt(r)));
        EXPECT_GE(k.e->m_bandCentre[0], cs.xmin);
    }
}

TEST(BandBars, NarrowBandsInterpolateWideOnesAverage) {
    // Points 10 Hz apart holding their frequency: a narrow band gets its centre, a wide one the mean
    // of its points from the first one on.
    BarChart k(2000, 10.0, 3, 20.0, 10000.0);
    for (int i = 0; i < 2000; ++i)
        k.data[static_cast<size_t>(i)] = static_cast<float>(i * 10.0);
    k.e->m_barDecay = 0.0;
    Canvas c(k.w, k.h);
    k.Draw(c);
    int narrow = 0, wide = 0;
    for (int i = 0; i < k.e->m_bandTableCount; ++i) {
        const double m = k.e->m_bandCentre[i], l = k.e->m_bandLower[i], u = m * m / l;
        if (u - l < 10.0) {
            EXPECT_NEAR(k.e->m_bandValue[i], m, 1e-3 * m) << "band " << i;
            ++narrow;
        } else {
            // The mean of points q .. q + n - 1 of a straight line is its middle.
            EXPECT_GT(k.e->m_bandValue[i], l - 10.0) << "band " << i;
            EXPECT_LT(k.e->m_bandValue[i], u) << "band " << i;
            ++wide;
        }
    }
    EXPECT_GT(narrow, 3);
    EXPECT_GT(wide, 10);
}

TEST(BandBars, BarsFallByTheDecayFactorAndMarkersHold) {
    BarChart k(4096, 24000.0 / 4096, 1, 20.0, 20000.0);
    std::fill(k.data.begin(), k.data.end(), 50.0f);
    Canvas c(k.w, k.h);
    k.Draw(c);
    const int count = k.e->m_bandTableCount;
    ASSERT_GT(count, 5);
    EXPECT_FLOAT_EQ(k.e->m_bandValue[3], 50.0f);
    EXPECT_GT(c.Count(k.e->m_curveStyles[0].m_color), 1000) << "bars";
    std::fill(k.data.begin(), k.data.end(), 0.0f);
    for (float expected : {45.0f, 40.5f, 36.45f}) {
        Canvas next(k.w, k.h);
        k.Draw(next);
        EXPECT_FLOAT_EQ(k.e->m_bandValue[3], expected);
        EXPECT_EQ(k.e->m_bandTableCount, count);
        // The marker stays at 50 % of the height: y = 10 + 330 / 2.
        const int x = (k.e->m_plot.left + k.e->m_plot.right) / 2;
        (void)x;
        EXPECT_GT(next.Count(RGB(255, 0, 0), RECT{90, 173, k.w, 179}), 4 * 20);
        if (expected < 37.0f)
            SaveDCToFile(next.dc, (TestTmpDir() + "/band_bars_falling.png").c_str(), IMAGE_FORMAT_PNG);
    }
    k.e->ResetHold();
    Canvas reset(k.w, k.h);
    k.Draw(reset);
    EXPECT_EQ(k.e->m_bandValue[3], 0.0f);
}

TEST(BandBars, NoBandsPastTheSpectrumNorBelowZeroHertz) {
    struct Case {
        int points;
        double xmin;
        int z;
        int maxBands;
    };
    const Case cases[] = {{100, 20.0, 3, 24},   {3, 20.0, 1, 1},    {4096, 0.0, 3, 0}, {4096, -10.0, 3, 0},
                          {4096, 20.0, 0, 0},   {4096, 20.0, 6000, 1024}, {1, 1.0, 3, 0}};
    for (const Case& cs : cases) {
        BarChart k(cs.points, 10.0, cs.z, cs.xmin, 1e9);
        std::fill(k.data.begin(), k.data.end(), 1.0f);
        Canvas c(k.w, k.h);
        k.Draw(c);
        EXPECT_LE(k.e->m_bandTableCount, cs.maxBands) << cs.points << " " << cs.xmin << " " << cs.z;
        for (int i = 0; i < k.e->m_bandTableCount; ++i)
            EXPECT_LE(k.e->m_bandCentre[i] * std::pow(2.0, 0.5 / std::max(cs.z, 1)), cs.points * 10.0 + 10.0);
    }
}

TEST(BandBars, LevelTableStepLine) {
    std::vector<float> xs = {100, 200, 400, 800};
    std::vector<float> ys = {20, 40, 60, 80};
    CPlotEngine e;
    e.m_channelCount = 1;
    e.m_channelData[0] = ys.data();
    e.m_xArray = xs.data();
    e.m_data.m_pointCount = 4;
    e.m_xSpacing = 1.0;
    e.m_data.m_xLog = 1;
    e.m_view.m_xMin = 50;
    e.m_view.m_xMax = 1600;
    e.m_view.m_yMin = 0;
    e.m_view.m_yMax = 100;
    e.m_levelTableMode = 1;
    e.m_curveStyles[0].m_colorIndex = 1;
    e.m_curveStyles[0].m_width = 1;
    e.UpdateCurvePens();
    e.PrepareCurves();
    Canvas c(590, 160); // plot 90 .. 590 over 5 octaves: 100 pixels each; 10 .. 100, 0 .. 100
    e.DrawFrame(&c.dc, 0, 0, 590, 160);
    e.Draw(&c.dc, 0, 0, 590, 160);
    const COLORREF ink = e.m_curveStyles[0].m_color;
    auto near = [&](int x, int y) { return c.Count(ink, RECT{x - 1, y - 1, x + 2, y + 2}) > 0; };
    // Level 20 from x minimum to 100 Hz, then up to 40 and on to 200 Hz, ...
    EXPECT_TRUE(near(140, 82)) << "first step at 20";
    EXPECT_TRUE(near(240, 64)) << "40 between 100 and 200 Hz";
    EXPECT_TRUE(near(440, 28)) << "80 between 400 and 800 Hz";
    EXPECT_FALSE(near(540, 28)) << "nothing after the last point";
    EXPECT_TRUE(near(190, 73)) << "the riser at 100 Hz";
    EXPECT_FALSE(near(240, 82)) << "no line on from the first level";
    SaveDCToFile(c.dc, (TestTmpDir() + "/band_step_curve.png").c_str(), IMAGE_FORMAT_PNG);
}
