// Axis scales: step rules, major and minor ticks of linear, logarithmic and time axes, label texts, and
// ranges from files or dialogs that must neither hang nor reach an undefined conversion.
#include "plot/styles/plot_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "plot/styles/plot_state.h"
#include "plot/styles/plot_ticks.h"

namespace {

std::vector<double> Majors(const CPlotAxis& a) {
    return std::vector<double>(a.m_majorPos, a.m_majorPos + a.m_majorCount);
}

CPlotAxis Axis(double mn, double mx, int log, int divisions = 10) {
    CPlotAxis a;
    a.m_min = mn;
    a.m_max = mx;
    a.m_log = log;
    a.m_divisions = divisions;
    a.m_pixelStart = 0;
    a.m_pixelEnd = 600;
    a.UpdateScale();
    a.ComputeTicks();
    return a;
}

} // namespace

TEST(NiceStep, MantissaList) {
    struct Case {
        double mn, mx;
        int n;
        double step, first, last;
    };
    const Case cases[] = {{0, 100, 10, 10, 0, 100}, {0, 7, 5, 2, 0, 6},        {0, 12, 10, 1.25, 0, 11.25},
                          {0, 1, 10, 0.1, 0, 1},    {-3, 47, 10, 5, -0.0, 45}, {0, 100, 13, 10, 0, 100},
                          {0, 30, 10, 5, 0, 30}};
    for (const Case& c : cases) {
        double step = -1, first = -1, last = -1;
        ASSERT_EQ(NiceStep(c.mn, c.mx, c.n, &step, &first, &last), 1);
        EXPECT_DOUBLE_EQ(step, c.step) << c.mn << ".." << c.mx << "/" << c.n;
        EXPECT_DOUBLE_EQ(first, c.first);
        EXPECT_DOUBLE_EQ(last, c.last);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    for (auto r : {std::pair<double, double>{5, 5}, {5, 1}, {0, inf}, {nan, 1}, {-inf, inf}}) {
        double step = 7, first = 7, last = 7;
        EXPECT_EQ(NiceStep(r.first, r.second, 10, &step, &first, &last), 0);
        EXPECT_EQ(step, 7);
    }
    double step = 7, first = 7, last = 7;
    EXPECT_EQ(NiceStep(0, 10, 0, &step, &first, &last), 0);
}

TEST(TimeStep, SpanSelectsListAndLabelCode) {
    struct Case {
        double span;
        int n, clock;
        double step;
        int code;
    };
    const Case cases[] = {
        {100, 5, 0, 30, 116},
        {0.45, 5, 0, 0.1, 112},
        {0.2, 4, 0, 0.05, 112},
        {3, 5, 0, 1, 116},
        {2, 5, 0, 0.5, 113},
        {1000, 5, 0, 300, 107},
        {20000, 5, 0, 7200, 109},
        {20000, 5, 1, 7200, 114},
        {86400.0 * 30, 5, 0, 86400.0 * 7, 110},
        {86400.0 * 30, 5, 1, 86400.0 * 7, 115},
        {3000, 1, 0, 1800, 107}, // beyond the list: its last entry
    };
    for (const Case& c : cases) {
        double step = 0, first = 0, last = 0;
        int code = 0;
        ASSERT_EQ(TimeStep(10, 10 + c.span, c.n, c.clock, &step, &first, &last, &code), 1) << c.span;
        EXPECT_DOUBLE_EQ(step, c.step) << c.span;
        EXPECT_EQ(code, c.code) << c.span;
        EXPECT_GE(first, 10);
        EXPECT_LE(last, 10 + c.span);
    }
    double step = 0, first = 0, last = 0;
    int code = 0;
    EXPECT_EQ(TimeStep(10, 5, 5, 0, &step, &first, &last, &code), 0);
    EXPECT_EQ(TimeStep(0, 691200000, 5, 0, &step, &first, &last, &code), 0);
    EXPECT_EQ(TimeStep(0, std::nan(""), 5, 0, &step, &first, &last, &code), 0);
    EXPECT_EQ(TimeStep(0, 691199999, 5, 0, &step, &first, &last, &code), 1);
}

TEST(PlotAxis, LinearTicksLabelsAndPixels) {
    CPlotAxis a = Axis(0, 100, 0);
    EXPECT_EQ(Majors(a), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_STREQ(a.m_majorLabel[10], "100");
    EXPECT_EQ(a.m_minorCount, 51) << "step 2 from 0 to 100";
    EXPECT_DOUBLE_EQ(a.m_minorStep, 2);
    EXPECT_DOUBLE_EQ(a.ValueToPixel(25), 150);
    a.m_reversed = 1;
    EXPECT_DOUBLE_EQ(a.ValueToPixel(25), 450);
    EXPECT_DOUBLE_EQ(MapValue(25, 0, 100, 0, 600, 0), 150);
    EXPECT_DOUBLE_EQ(MapValue(100, 10, 1000, 0, 600, 1), 300);

    CPlotAxis f = Axis(-1, 1, 0, 4);
    EXPECT_STREQ(f.m_majorLabel[0], "-1.0");
    EXPECT_STREQ(f.m_majorLabel[1], "-0.5");
}

TEST(PlotAxis, LogarithmicDecadesAndMinorTicks) {
    CPlotAxis a = Axis(20, 20000, 1);
    EXPECT_EQ(Majors(a), (std::vector<double>{100, 1000, 10000}));
    EXPECT_STREQ(a.m_majorLabel[0], "100");
    EXPECT_STREQ(a.m_majorLabel[1], "1000");
    EXPECT_STREQ(a.m_majorLabel[2], "10k");
    ASSERT_GE(a.m_minorCount, 12);
    const double want[] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300};
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(a.m_minorPos[i], want[i], 1e-9) << i;
    EXPECT_NEAR(a.m_minorPos[a.m_minorCount - 1], 20000, 1e-6);
    EXPECT_NEAR(a.m_pixelsPerDecade, 200, 1e-9);
    EXPECT_NEAR(a.ValueToPixel(200), 200, 1e-9);

    EXPECT_EQ(Majors(Axis(10, 1000, 1)), (std::vector<double>{100, 1000}))
        << "the decade at the minimum is not labelled";
    CPlotAxis small = Axis(0.001, 1, 1);
    EXPECT_STREQ(small.m_majorLabel[0], "0.01");
    EXPECT_STREQ(small.m_majorLabel[1], "0.1");
    EXPECT_STREQ(small.m_majorLabel[2], "1");
}

TEST(PlotAxis, LabelTexts) {
    CPlotAxis a;
    struct Case {
        double v, step;
        const char* text;
    };
    const Case cases[] = {{2000, 500, "2k"},        {1000, 100, "1000"},
                          {2500, 500, "2500"},      {0.25, 0.05, "0.25"},
                          {-0.5, 0.5, "-0.5"},      {0.001, 0.0005, "0.0010"},
                          {5e-6, 2e-6, "0.000005"}, {1e300, 1e299, "9200000000000000000"}};
    for (const Case& c : cases)
        EXPECT_STREQ(a.FormatLabel(c.v, c.step), c.text) << c.v;
    a.m_autoFormat = 0;
    a.m_min = -5;
    a.m_max = 8;
    EXPECT_STREQ(a.FormatLabel(2.5, 1), "2.500");
    a.m_max = 5000;
    EXPECT_STREQ(a.FormatLabelFixed(2.5), " 2");
}

TEST(PlotAxis, TimeAxisTicksAndMinorStep) {
    CPlotAxis a;
    a.m_type = CPlotAxis::TIME_AXIS;
    a.m_min = 0;
    a.m_max = 100;
    a.m_divisions = 5;
    a.UpdateScale();
    a.ComputeTicks();
    EXPECT_EQ(a.GetTimeLabelCode(), 116);
    EXPECT_EQ(Majors(a), (std::vector<double>{0, 30, 60, 90}));
    EXPECT_STREQ(a.m_majorLabel[1], "30s");
    EXPECT_STREQ(a.m_majorLabel[2], "1m: 0s");
    EXPECT_DOUBLE_EQ(a.m_minorStep, 5);
    EXPECT_EQ(a.m_minorCountWork, 21);
    EXPECT_EQ(a.m_minorCount, 0) << "the time rule leaves the drawing's count";

    a.m_min = 0;
    a.m_max = 0.45;
    a.UpdateScale();
    EXPECT_EQ(a.GetTimeLabelCode(), 112);
    a.m_max = 3;
    a.UpdateScale();
    EXPECT_DOUBLE_EQ(a.m_majorStep, 1);
    EXPECT_EQ(a.GetTimeLabelCode(), 116);
}

TEST(PlotAxis, ClockTimeOffsetFallsOnTheTimeOfDay) {
    CPlotAxis a;
    a.m_type = CPlotAxis::TIME_AXIS;
    a.m_clockTime = 1;
    a.m_timeOffset = 3600 + 7; // one hour and seven seconds after the origin
    a.m_min = 0;
    a.m_max = 100;
    EXPECT_DOUBLE_EQ(a.TimeOffset(), 3607) << "short spans keep the offset";
    a.m_max = 1000;
    EXPECT_DOUBLE_EQ(a.TimeOffset(), 23 * 3600 + 15 * 60 + 7) << "seconds of the local day";
    a.m_max = 86400.0 * 20;
    a.m_divisions = 4;
    a.UpdateScale();
    EXPECT_EQ(a.GetTimeLabelCode(), 115);
    ASSERT_GT(a.m_majorCount, 0);
    EXPECT_NE(CString(a.m_majorLabel[0]).Find('.'), -1) << "day.month";
    a.m_clockTime = 0;
    EXPECT_EQ(a.TimeOffset(), 0);
}

// Ranges from files and dialogs: every loop ends, nothing is converted out of range.
TEST(PlotAxis, DegenerateRangesGiveNoTicksAndNoHang) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        int type, log;
        double mn, mx;
        int divisions;
    };
    const Case cases[] = {
        {0, 0, nan, 10, 10},       {0, 0, 0, inf, 10},
        {0, 0, -inf, inf, 10},     {0, 0, 5, 5, 10},
        {0, 0, 10, 0, 10},         {0, 1, 0, 100, 10},
        {0, 1, -5, 100, 10},       {0, 1, 1, inf, 10},
        {0, 1, nan, nan, 1},       {0, 0, 0, 1, 0},
        {0, 0, 0, 1, -4},          {0, 0, 0, 1, 1000000},
        {0, 1, 1e-300, 1e300, 10}, {0, 0, 1e20, 1e20 + 1e5, 10},
        {1, 0, 0, -1, 5},          {1, 0, 0, 1e9, 5},
        {1, 0, nan, 1, 5},         {1, 0, 1e300, 1e300 + 1e290, 5},
        {1, 0, 0, 1, 100000000},   {1, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        CPlotAxis a;
        a.m_type = c.type;
        a.m_log = c.log;
        a.m_min = c.mn;
        a.m_max = c.mx;
        a.m_divisions = c.divisions;
        a.m_clockTime = 1;
        a.m_timeOffset = 1e300;
        a.m_pixelEnd = 500;
        a.UpdateScale();
        a.ComputeTicks();
        EXPECT_LE(a.m_majorCount, PLOT_AXIS_MAX_TICKS);
        EXPECT_LE(a.m_minorCountWork, PLOT_AXIS_MAX_TICKS);
        for (int i = 0; i < a.m_majorCount; ++i)
            (void)a.m_majorLabel[i].GetLength();
        (void)a.ValueToPixel(3);
    }
    CPlotAxis zero = Axis(0, 100, 1);
    EXPECT_EQ(zero.m_majorCount, 0);
    EXPECT_EQ(zero.m_minorCount, 0);
    CPlotAxis many = Axis(0, 1, 0, 1000000);
    EXPECT_EQ(many.m_majorCount, PLOT_AXIS_MAX_TICKS) << "the arrays end at 1,024 ticks";
    CPlotAxis fresh;
    EXPECT_EQ(fresh.m_majorStep, 0);
    fresh.UpdateScale(); // no division count set: no ticks
    EXPECT_EQ(fresh.m_majorCount, 0);
}

TEST(PlotMapping, PixelsRangeEqualityAndCopies) {
    CPlotMapping m;
    m.m_pixelStart = 100;
    m.m_pixelEnd = 500;
    m.m_min = 0;
    m.m_max = 10;
    EXPECT_DOUBLE_EQ(m.ValueToPixel(2.5), 200);
    m.m_reversed = 1;
    EXPECT_DOUBLE_EQ(m.ValueToPixel(2.5), 400);
    EXPECT_DOUBLE_EQ(m.GetRange(), 10);
    m.m_text[1] = "Hz";
    CPlotMapping c = m;
    EXPECT_STREQ(c.m_text[1], "Hz");
    EXPECT_EQ(c.IsEqual(m), 1);
    c.m_pixelEnd = 900;
    c.m_text[0] = "x";
    EXPECT_EQ(c.IsEqual(m), 1) << "pixel range and texts do not count";
    c.m_pixelsPerDecade = 2;
    EXPECT_EQ(c.IsEqual(m), 0);
    c = m;
    c.m_auxFlag2 = 1;
    EXPECT_EQ(c.IsEqual(m), 0);
    c = m;
    c.m_log = 1;
    EXPECT_EQ(c.IsEqual(m), 0);
    c = m;
    c.m_auxFlag1 = 9;
    EXPECT_EQ(c.IsEqual(m), 1);
}

TEST(PlotXYMapping, HeaderDefaultsSpansAndState) {
    CPlotXYMapping x;
    EXPECT_EQ(x.m_yMax, 1.0);
    EXPECT_EQ(x.m_logFactor, 10.0);
    x.m_xMin = 20;
    x.m_xMax = 20000;
    x.m_yMin = -10;
    x.m_pointCount = 5;
    x.m_x.m_min = 3;
    EXPECT_DOUBLE_EQ(x.GetXSpan(), 19980);
    EXPECT_DOUBLE_EQ(x.GetYSpan(), 11);
    x.ResetHeader();
    EXPECT_EQ(x.m_xMax, 1.0);
    EXPECT_EQ(x.m_pointCount, 0);
    EXPECT_EQ(x.m_yFactor, 1.0);
    EXPECT_EQ(x.m_x.m_min, 3) << "the mappings stay";
    CPlotState s;
    EXPECT_EQ(s.m_yMax, 90.0);
    EXPECT_EQ(s.m_yMin, 0.0);
    EXPECT_EQ(s.m_endTime, -1.0);
    EXPECT_EQ(s.m_reverse, 1);
}
