// The polar diagram: its geometry, the level mapping, the inverse mapping of the cursor, curves and
// the grid through the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "plot/polar_plot.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

TEST(PolarPlot, HalfAndFullCircleGeometry) {
    struct Case {
        double min, max;
        int cx, cy;
        double radius;
        POINT up, right, left;
    };
    const Case cases[] = {
        {-90, 90, 100, 195, 100, {100, 95}, {200, 195}, {0, 195}},
        {-180, 180, 100, 100, 95, {100, 5}, {195, 100}, {5, 100}},
    };
    for (const Case& cs : cases) {
        CPolarPlot p;
        p.m_angleMin = cs.min;
        p.m_angleMax = cs.max;
        p.SetPolarRect(0, 0, 200, 200);
        EXPECT_EQ(p.m_centreX, cs.cx);
        EXPECT_EQ(p.m_centreY, cs.cy);
        EXPECT_EQ(p.m_radiusX, cs.radius);
        EXPECT_EQ(p.m_radiusY, cs.radius);
        const POINT up = p.PolarToScreen(0, 1), right = p.PolarToScreen(-90, 1), left = p.PolarToScreen(90, 1);
        EXPECT_EQ(up.x, cs.up.x);
        EXPECT_EQ(up.y, cs.up.y);
        EXPECT_EQ(right.x, cs.right.x);
        EXPECT_EQ(right.y, cs.right.y);
        EXPECT_EQ(left.x, cs.left.x);
        EXPECT_EQ(left.y, cs.left.y);
    }
}

TEST(PolarPlot, LevelsToRadii) {
    CPolarPlot p;
    p.m_levelMin = -40;
    p.m_levelMax = 0;
    const struct {
        double level, radius;
    } cases[] = {{-40, 0}, {-50, 0}, {-20, 0.9405 / 2}, {0, 0.9405}, {6, 0.9405}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(p.NormaliseRadius(c.level), c.radius) << c.level;
    p.m_levelMax = -40; // equal limits: every level at the centre
    EXPECT_EQ(p.NormaliseRadius(-40), 0.0);
    EXPECT_EQ(p.NormaliseRadius(10), 0.0);
}

TEST(PolarPlot, ScreenToPolarGivesADrawnPointBack) {
    CPolarPlot p;
    p.m_angleMin = -180;
    p.m_angleMax = 180;
    p.m_levelMin = -50;
    p.m_levelMax = 10;
    p.SetPolarRect(0, 0, 600, 600);
    for (double a : {-170.0, -90.0, -45.0, 0.0, 30.0, 90.0, 135.0, 179.0})
        for (double level : {-40.0, -10.0, 5.0}) {
            const POINT s = p.PolarToScreen(a, p.NormaliseRadius(level));
            double angle, back;
            p.ScreenToPolar(s.x, s.y, &angle, &back);
            EXPECT_NEAR(angle, a, 0.5) << a << " " << level;
            EXPECT_NEAR(back, level, 0.5) << a << " " << level;
        }
    double angle, level;
    p.ScreenToPolar(300, -10000, &angle, &level);
    EXPECT_EQ(level, 10.0) << "limited at level max";
    // No rectangle: the centre, no NaN.
    p.SetPolarRect(0, 0, 0, 0);
    p.ScreenToPolar(5, 5, &angle, &level);
    EXPECT_TRUE(std::isfinite(angle));
    EXPECT_TRUE(std::isfinite(level));
    const POINT q = p.PolarToScreen(std::nan(""), 1.0);
    EXPECT_LE(std::abs(q.x), 1 << 24);
}

namespace {

struct PolarChart {
    std::unique_ptr<CPlotEngine> e = std::make_unique<CPlotEngine>();
    std::vector<float> angles, values;
    PolarChart(double min, double max, int curves, int n) {
        for (int i = 0; i < n; ++i)
            angles.push_back(static_cast<float>(min + (max - min) * i / (n - 1)));
        values.assign(static_cast<size_t>(curves * n), 0.0f);
        e->m_polarMode = 1;
        e->m_channelCount = curves;
        e->m_xArray = angles.data();
        e->m_yData = values.data();
        e->m_data.m_pointCount = n;
        e->m_view.m_xMin = min;
        e->m_view.m_xMax = max;
        e->m_view.m_yMin = -40;
        e->m_view.m_yMax = 0;
        e->m_colors.SetColor(0, RGB(255, 255, 255));
        e->m_colors.SetColor(20, RGB(170, 170, 170));
        e->m_colors.SetColor(64, RGB(255, 0, 0));
        e->m_colors.SetColor(65, RGB(0, 0, 255));
    }
    void Draw(Canvas& c, int w, int h) {
        e->PrepareCurves();
        e->DrawFrame(&c.dc, 0, 0, w, h);
        e->Draw(&c.dc, 0, 0, w, h);
    }
};

} // namespace

TEST(PolarPlot, CurvesAtTheCentreOnTheOuterArcAndInOneDegreeSteps) {
    PolarChart k(-180, 180, 2, 9);
    for (int i = 0; i < 9; ++i) {
        k.values[static_cast<size_t>(i)] = 5.0f;       // above the maximum: on the outer arc
        k.values[static_cast<size_t>(9 + i)] = -60.0f; // below the minimum: at the centre
    }
    Canvas c(400, 400);
    k.Draw(c, 400, 400);
    const COLORREF first = k.e->m_colors.GetColor(64), second = k.e->m_colors.GetColor(65);
    CPolarPlot& p = k.e->m_polar;
    EXPECT_EQ(p.m_radiusX, 195.0);
    // The outer curve runs on the arc at 0.9405 of the radius, also between the 45-degree points.
    for (double a : {-170.0, -100.0, -22.0, 0.0, 67.0, 150.0}) {
        const POINT s = p.PolarToScreen(a, 0.9405);
        EXPECT_GT(c.Count(first, RECT{s.x - 2, s.y - 2, s.x + 3, s.y + 3}), 0) << a;
    }
    EXPECT_EQ(c.Count(second, RECT{0, 0, 400, 196}), 0) << "the low curve stays at the centre";
    EXPECT_EQ(c.Count(second, RECT{0, 205, 400, 400}), 0);
    // The grid in colour role 20.
    EXPECT_GT(c.Count(k.e->m_colors.GetColor(20)), 400);
    SaveDCToFile(c.dc, (TestTmpDir() + "/polar_full.png").c_str(), IMAGE_FORMAT_PNG);
}

TEST(PolarPlot, HalfDiagramWithTheCursorReadOut) {
    PolarChart k(-90, 90, 1, 37);
    for (int i = 0; i < 37; ++i)
        k.values[static_cast<size_t>(i)] = static_cast<float>(-20.0 * std::fabs(std::sin(k.angles[i] * M_PI / 180)));
    CPolarPlot& p = k.e->m_polar;
    p.m_angleMin = -90;
    p.m_angleMax = 90;
    p.m_levelMin = -40;
    p.m_levelMax = 0;
    p.SetPolarRect(0, 0, 500, 300);
    const POINT m = p.PolarToScreen(0, p.NormaliseRadius(-10));
    k.e->m_mouse = m;
    Canvas c(500, 300);
    k.Draw(c, 500, 300);
    EXPECT_NEAR(k.e->m_cursorX, 0.0, 1.0);
    EXPECT_NEAR(k.e->m_cursorY, -10.0, 0.5);
    EXPECT_EQ(k.e->m_drawCount, 1);
    // 0 dB straight up from the centre (250, 295).
    const POINT top = p.PolarToScreen(0, 0.9405);
    EXPECT_GT(c.Count(k.e->m_colors.GetColor(64), RECT{top.x - 2, top.y - 2, top.x + 3, top.y + 3}), 0);
    EXPECT_EQ(c.Count(k.e->m_colors.GetColor(64), RECT{0, 298, 500, 300}), 0) << "nothing below the centre";
    SaveDCToFile(c.dc, (TestTmpDir() + "/polar_half.png").c_str(), IMAGE_FORMAT_PNG);
}

TEST(PolarPlot, DegenerateInputDrawsNothingWrong) {
    struct Case {
        double min, max;
        int w, h;
    };
    const Case cases[] = {{-90, 90, 0, 0}, {0, 0, 300, 300}, {-1e12, 1e12, 300, 300}, {90, -90, 300, 300}};
    for (const Case& cs : cases) {
        PolarChart k(-90, 90, 1, 5);
        k.e->m_view.m_xMin = cs.min;
        k.e->m_view.m_xMax = cs.max;
        Canvas c(std::max(cs.w, 1), std::max(cs.h, 1));
        k.Draw(c, cs.w, cs.h);
        EXPECT_TRUE(std::isfinite(k.e->m_cursorX));
        EXPECT_TRUE(std::isfinite(k.e->m_cursorY));
    }
}
