// The time-chart builders: seconds or clock axis, the level floor, several curves with their legend.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "tests/noise_reports/chart_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// A report writing into a temporary folder, and a chart the tests read afterwards.
struct TimeCharts : ::testing::Test {
    TempDir dir{"afr-time-"};
    CAudioFileReport r;
    std::unique_ptr<CPlotImage> chart = std::make_unique<CPlotImage>();
    TimeCharts() {
        GetLangString(1000031);
        r.m_reportFolder = dir.path().c_str();
    }
};

// n + 1 points over 0 .. span seconds, all of the value v.
void timeCurve(CFloatMatrix& m, double span, float v, int n = 100, const char* name = "") {
    std::vector<float> x, y;
    for (int i = 0; i <= n; ++i) {
        x.push_back(static_cast<float>(span * i / n));
        y.push_back(v);
    }
    fillCurve(m, x, y, name);
}

} // namespace

TEST_F(TimeCharts, SecondsAxisUpToThreeHundredSecondsClockTimeBeyond) {
    struct Case {
        double span;
        bool clock;
    } cases[] = {{300.0, false}, {300.5, true}, {10.0, false}};
    for (const Case& c : cases) {
        CFloatMatrix m;
        timeCurve(m, c.span, 2.0f);
        ASSERT_EQ(r.createTimeChart(chart.get(), "t.png", &m, "", "sone"), 0);
        const CString expected = c.clock ? GetLangString(1000031) : GetLangString(1000031) + " [s]";
        EXPECT_STREQ(chart->m_engine.m_xTitle, expected) << c.span;
        EXPECT_EQ(chart->m_engine.m_xAxis.m_type == CPlotAxis::TIME_AXIS, c.clock) << c.span;
        EXPECT_STREQ(chart->m_engine.m_yTitle, "sone");
        EXPECT_EQ(r.m_axisMode, 3);
    }
}

TEST_F(TimeCharts, FixedLevelRangeAndLogarithmicAxisBothWays) {
    CFloatMatrix m;
    timeCurve(m, 20.0, 0.5f);
    r.m_autoLevelRange = 0;
    r.m_levelMin = -10.0;
    r.m_levelMax = 40.0;
    r.m_logY = 1;
    r.createTimeChart(chart.get(), "t.png", &m, "", "x");
    EXPECT_EQ(chart->m_engine.m_view.m_yMin, -10.0);
    EXPECT_EQ(chart->m_engine.m_view.m_yMax, 40.0);
    EXPECT_EQ(chart->m_engine.m_data.m_yLog, 1);
    r.m_logY = 0;
    r.createTimeChart(chart.get(), "t.png", &m, "", "x");
    EXPECT_EQ(chart->m_engine.m_data.m_yLog, 0);
}

TEST_F(TimeCharts, LevelFloorInTheCallersCurve) {
    struct Case {
        int autoLevel;
        double levelMin;
        float expectedFloor;
    } cases[] = {{1, -120.0, 1e-6f}, {0, -80.0, 1e-4f}};
    for (const Case& c : cases) {
        for (int builder = 0; builder < 3; ++builder) {
            CFloatMatrix m;
            fillCurve(m, {0, 1, 2, 3}, {1.0f, 1e-8f, 0.5f, 0.0f});
            r.m_autoLevelRange = c.autoLevel;
            r.m_levelMin = c.levelMin;
            if (builder == 0)
                r.createSPLChart(chart.get(), "l.png", &m, "");
            else if (builder == 1)
                r.createLevelTimeChart(chart.get(), "l.png", &m, "", "dB(A)");
            else
                r.createLevelChart(chart.get(), "l.png", &m, "");
            EXPECT_NEAR(m.Get(1, 0), c.expectedFloor, c.expectedFloor * 1e-5) << builder;
            EXPECT_NEAR(m.Get(3, 0), c.expectedFloor, c.expectedFloor * 1e-5) << builder;
            EXPECT_EQ(m.Get(0, 0), 1.0f);
            EXPECT_EQ(m.Get(2, 0), 0.5f);
            // Shown in dB.
            EXPECT_EQ(chart->m_engine.m_data.m_valueLogMode, 1);
            EXPECT_EQ(r.m_axisMode, 3);
        }
    }
    EXPECT_EQ(chart->m_engine.m_xAxis.m_type, CPlotAxis::VALUE_AXIS) << "createLevelChart has no clock axis";
    r.createSPLChart(chart.get(), "l.png", nullptr, "");
    CFloatMatrix m;
    fillCurve(m, {0, 1}, {1.0f, 1e-8f});
    r.createSPLChart(chart.get(), "l.png", &m, "");
    EXPECT_EQ(chart->m_engine.m_xAxis.m_type, CPlotAxis::TIME_AXIS);
    EXPECT_STREQ(chart->m_engine.m_yTitle, "dB");
}

TEST_F(TimeCharts, CurveWithoutPositiveValuesIsNotFloored) {
    CFloatMatrix m;
    fillCurve(m, {0, 1, 2}, {0.0f, -1.0f, 0.0f});
    EXPECT_EQ(r.createSPLChart(chart.get(), "z.png", &m, ""), 0);
    EXPECT_EQ(m.Get(1, 0), -1.0f);
    EXPECT_EQ(m.Get(0, 0), 0.0f);
}

TEST_F(TimeCharts, StartTimeOfTheSettingsBecomesTheClockOrigin) {
    CFloatMatrix m;
    timeCurve(m, 600.0, 0.1f);
    r.m_useStartTime = 1;
    r.m_startTime = CTime(2025, 6, 1, 8, 0, 0);
    r.createSPLChart(chart.get(), "s.png", &m, "");
    EXPECT_TRUE(r.isTimeRangeSet());
    EXPECT_EQ(chart->m_engine.m_xAxis.m_timeOrigin, CTime(2025, 6, 1, 8, 0, 0));
    EXPECT_EQ(r.m_timeChart, 1);
}

TEST_F(TimeCharts, SeveralCurvesRangeOverlaysAndLegend) {
    CFloatMatrix a, b;
    fillCurve(a, {0, 1, 2}, {0.001f, 1.0f, 0.5f}, "LAF");
    fillCurve(b, {0, 1, 2}, {0.01f, 2.0f, 0.5f}, "LCF");
    CFloatMatrixPtrArray list;
    list.Add(&a);
    list.Add(&b);
    r.m_keepCurveStyle = 0;
    ASSERT_EQ(r.createMultiLevelTimeChart(chart.get(), "m.png", list, "", "dB"), 0);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMin, -65.0, 1e-3);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMax, 20 * std::log10(2.0) + 5.0, 1e-3);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMax, 11.02, 0.01);
    ASSERT_EQ(chart->m_overlays.size(), 1u);
    EXPECT_EQ(chart->m_engine.m_legend.m_count, 2);
    EXPECT_STREQ(chart->m_engine.m_legend.m_entries[1].m_label, "LCF");
    EXPECT_EQ(chart->m_engine.m_legend.m_entries[1].m_width, 2);
    EXPECT_EQ(chart->m_engine.m_overlays, 1);
    // The two members it changes are restored.
    EXPECT_EQ(r.m_autoLevelRange, 1);
    EXPECT_EQ(r.m_keepCurveStyle, 0);
}

TEST_F(TimeCharts, NullEntryGetsAnEmptyLegendLineAndNoCurve) {
    CFloatMatrix a, c;
    fillCurve(a, {0, 1, 2}, {0.1f, 1.0f, 0.5f}, "first");
    fillCurve(c, {0, 1, 2}, {0.2f, 0.3f, 0.5f}, "third");
    CFloatMatrixPtrArray list;
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&c);
    ASSERT_EQ(r.createMultiLevelTimeChart(chart.get(), "n.png", list, "", "dB"), 0);
    EXPECT_EQ(chart->m_overlays.size(), 1u) << "two curves in all";
    EXPECT_EQ(chart->m_engine.m_legend.m_count, 3);
    EXPECT_STREQ(chart->m_engine.m_legend.m_entries[0].m_label, "first");
    EXPECT_TRUE(chart->m_engine.m_legend.m_entries[1].m_label.IsEmpty());
    EXPECT_STREQ(chart->m_engine.m_legend.m_entries[2].m_label, "third");
    // The third curve has the colour of its list position.
    CLineStyle style;
    chart->m_overlays[0]->m_engine.GetCurveStyle(0, style);
    EXPECT_EQ(style.m_colorIndex, chart->m_engine.m_colors.GetColorIndex(64 + 2));
}

TEST_F(TimeCharts, EmptyListIsAnErrorAndAFixedLowerLimitFloorsEveryCurve) {
    CFloatMatrixPtrArray none;
    EXPECT_EQ(r.createMultiLevelTimeChart(nullptr, "e.png", none, "", "dB"), -1);
    CFloatMatrix a, b;
    fillCurve(a, {0, 1}, {1e-9f, 1.0f});
    fillCurve(b, {0, 1}, {1e-9f, 1.0f});
    CFloatMatrixPtrArray list;
    list.Add(&a);
    list.Add(&b);
    r.m_autoLevelRange = 0;
    r.m_levelMin = -80.0;
    r.createMultiLevelTimeChart(chart.get(), "f.png", list, "", "dB");
    EXPECT_NEAR(a.Get(0, 0), 1e-4f, 1e-9);
    EXPECT_NEAR(b.Get(0, 0), 1e-4f, 1e-9);
    EXPECT_EQ(chart->m_engine.m_view.m_yMin, -80.0);
    EXPECT_EQ(r.m_autoLevelRange, 0);
}

TEST_F(TimeCharts, TimeChart2KeepsTheAxisModeAndTakesBothLabels) {
    CFloatMatrix m;
    timeCurve(m, 1000.0, 3.0f);
    r.m_axisMode = 1;
    r.m_autoFrequencyRange = 0;
    r.m_frequencyMin = 100.0;
    r.m_frequencyMax = 200.0;
    r.createTimeChart2(chart.get(), "t2.png", &m, "", "Abstand [m]", "N [sone]");
    EXPECT_EQ(r.m_axisMode, 1);
    EXPECT_STREQ(chart->m_engine.m_xTitle, "Abstand [m]");
    EXPECT_STREQ(chart->m_engine.m_yTitle, "N [sone]");
    EXPECT_EQ(chart->m_engine.m_xAxis.m_type, CPlotAxis::VALUE_AXIS);
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 100.0) << "the x range of the mode the caller left";
}
