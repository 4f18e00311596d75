// The room-acoustics builders: reverberation-time range, and the regressions of the spatial decay and
// the speech transmission index with the values they write into the chart.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_text_element.h"
#include "tests/noise_reports/chart_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Fixture of the room charts: the report writes bare file names into the temporary folder, and the
// caller's chart stays alive after a builder returns, so a test can read its engine, overlays and
// elements. dir is declared first and therefore destroyed last, after the report and the chart.
struct RoomCharts : ::testing::Test {
    TempDir dir{"afr-room-"};
    CAudioFileReport r;
    std::unique_ptr<CPlotImage> chart = std::make_unique<CPlotImage>();
    RoomCharts() {
        GetLangString(1000709);
        r.m_reportFolder = dir.path().c_str();
    }
    // Labels in the order of the element list; elements of another kind give a null cast and are
    // skipped.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (int i = 0; i < chart->m_elements.GetCount(); ++i)
            if (auto* t = dynamic_cast<CPlotTextElement*>(chart->m_elements.GetElement(i)))
                out.push_back(t->m_label.GetString());
        return out;
    }
};

// STI 0.9 - 0.1 r at the distances.
void stiCurve(CFloatMatrix& m, const std::vector<float>& r) {
    std::vector<float> v;
    for (float d : r)
        v.push_back(0.9f - 0.1f * d);
    // The points lie on one straight line, so the fit reproduces it: STI 0.5 at 4 m, 0.2 at 7 m
    // and 0 at 9 m. The expected rD, rP and end of the regression line come from these.
    fillCurve(m, r, v, "STI");
}

} // namespace

TEST_F(RoomCharts, Rt60RangeFromTheLargestValueOfTheList) {
    CFloatMatrix a, b;
    fillCurve(a, {125, 250, 500, 1000}, {1.2f, 1.5f, 1.4f, 1.0f}, "Pos 1");
    fillCurve(b, {125, 250, 500, 1000}, {2.0f, 2.5f, 1.8f, 1.1f}, "Pos 2");
    CFloatMatrixPtrArray list;
    list.Add(&a);
    list.Add(&b);
    // The largest value, 2.5 s, stands in the second curve, so the expected top of 3.0 needs the
    // whole list and not just its first entry.
    ASSERT_EQ(r.createRT60Chart(chart.get(), "rt.png", list, ""), 0);
    EXPECT_EQ(chart->m_engine.m_view.m_yMin, 0.0);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMax, 3.0, 1e-6);
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 45.0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMax, 21000.0);
    EXPECT_STREQ(chart->m_engine.m_yTitle, "RT60 [s]");
    EXPECT_EQ(chart->m_engine.m_legend.m_count, 2);
    // Both switches must still have their constructor values, otherwise the next chart of the same
    // report would be drawn with other rules.
    EXPECT_EQ(r.m_autoLevelRange, 1);
    EXPECT_EQ(r.m_keepCurveStyle, 0);
    CImageFile png;
    ASSERT_TRUE(png.Load((dir.path() + "/rt.png").c_str()));
    EXPECT_EQ(png.GetWidth(), 750);
    EXPECT_EQ(png.GetHeight(), 750);
}

TEST_F(RoomCharts, SpatialDecayValuesWrittenIntoTheChart) {
    CFloatMatrix m;
    // 6 dB less per doubling of the distance, so the fit over the logarithm of the distance is
    // exact: 44.0 dB at 4 m and DL2S = 6.0 dB.
    fillCurve(m, {2, 4, 8}, {50, 44, 38}, "Lp,A,S");
    ASSERT_EQ(r.createSpatialDecayChart(chart.get(), "decay.png", &m, ""), 0);
    EXPECT_EQ(texts(), std::vector<std::string>{"44.0dB(A) DL2S=6.0dB"});
    // The axes are widened around the data: 0.9 x 2 = 1.8 and 1.1 x 8 = 8.8 for the distance, 38 -
    // 2 = 36 and 50 + 2 = 52 for the level.
    EXPECT_NEAR(chart->m_engine.m_view.m_xMin, 1.8, 1e-6);
    EXPECT_NEAR(chart->m_engine.m_view.m_xMax, 8.8, 1e-6);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMin, 36.0, 1e-6);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMax, 52.0, 1e-6);
    EXPECT_EQ(chart->m_engine.m_data.m_xLog, 1);
    ASSERT_EQ(chart->m_overlays.size(), 2u) << "regression line and the 4 m mark";
    // The regression line from the smallest to the largest distance.
    const CPlotEngine& line = chart->m_overlays[0]->m_engine;
    ASSERT_EQ(line.m_data.m_pointCount, 2);
    EXPECT_NEAR(line.m_yData[0], 50.0f, 1e-4);
    EXPECT_NEAR(line.m_yData[1], 38.0f, 1e-4);
    // Its text 10 pixels right of and 4 above the 4 m level at the left edge.
    auto* text = dynamic_cast<CPlotTextElement*>(chart->m_elements.GetElement(0));
    POINT p;
    // 1.8 is the x minimum, so p is the point where the 44 dB level meets the left edge of the
    // plot. The checks allow one pixel for rounding.
    chart->m_engine.ValueToPixel(&p, 1.8, 44.0);
    EXPECT_NEAR(text->m_x, p.x + 10, 1);
    EXPECT_NEAR(text->m_y, p.y - 4, 1);
    EXPECT_EQ(text->m_font.m_height, 12);
    EXPECT_EQ(chart->m_engine.m_legend.m_entries[0].m_marker, 10);
    // The builder leaves this switch at 1, so a caller who reuses the report and wants the
    // automatic curve colours again has to set it back to 0.
    EXPECT_EQ(r.m_keepCurveStyle, 1) << "not restored";
}

TEST_F(RoomCharts, SpatialDecayWithOneDistanceDrawsOnlyThePoints) {
    CFloatMatrix m;
    // Both points lie at 3 m. Without any spread in the distance there is no slope to fit, so the
    // line, the 4 m mark and the text are left out, but the picture is still written.
    fillCurve(m, {3, 3}, {50, 48});
    ASSERT_EQ(r.createSpatialDecayChart(chart.get(), "one.png", &m, ""), 0);
    EXPECT_TRUE(chart->m_overlays.empty());
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(std::ifstream(dir.path() + "/one.png").good());
}

TEST_F(RoomCharts, StiDistancesAndAxis) {
    CFloatMatrix m;
    // The points end at 6 m with STI 0.3, so rP = 7.0 m is found by extending the line beyond the
    // measured distances.
    stiCurve(m, {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(r.createSTIChart(chart.get(), "sti.png", &m, ""), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"rD=4.0m", "rP=7.0m"}));
    // 1.4 x rP = 1.4 x 7.0 = 9.8 m; the builder also leaves this limit in the report's
    // m_frequencyMax.
    EXPECT_NEAR(chart->m_engine.m_view.m_xMax, 9.8, 1e-4);
    EXPECT_NEAR(r.m_frequencyMax, 9.8, 1e-4);
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 0.0);
    EXPECT_EQ(chart->m_engine.m_view.m_yMin, 0.0);
    // 1.02 stored as a float and widened to double. The exact comparison needs these digits; the
    // double 1.02 would not be equal.
    EXPECT_EQ(chart->m_engine.m_view.m_yMax, 1.0199999809265137);
    EXPECT_EQ(chart->m_engine.m_data.m_xLog, 0);
    ASSERT_EQ(chart->m_overlays.size(), 3u);
    // The regression line from 1 m down to where it reaches STI 0 (9 m), inside the axis.
    const CPlotEngine& line = chart->m_overlays[0]->m_engine;
    ASSERT_EQ(line.m_data.m_pointCount, 2);
    EXPECT_NEAR(line.m_xArray[0], 1.0f, 1e-5);
    EXPECT_NEAR(line.m_yData[0], 0.8f, 1e-5);
    EXPECT_NEAR(line.m_xArray[1], 9.0f, 1e-4);
    EXPECT_NEAR(line.m_yData[1], 0.0f, 1e-5);
    struct Case {
        std::vector<float> r;
        double xMin, xMax;
    } cases[] = {
        {{0.5f, 2, 3}, 0.0, 9.8}, // smallest distance 0.5 m: the axis starts at 0
        {{2, 3, 4}, 1.0, 9.8},    // from the smallest distance - 1 m
        {{1, 5, 12}, 0.0, 12.0},  // measured beyond 1.4 rP: up to the largest distance
    };
    for (const Case& c : cases) {
        // The chart and the report are shared by the cases, so limits left from the previous case
        // must not carry over. At 12 m the formula gives STI -0.3, which is not clipped here, so
        // the points stay on the same line.
        CFloatMatrix s;
        stiCurve(s, c.r);
        r.createSTIChart(chart.get(), "sti.png", &s, "");
        EXPECT_NEAR(chart->m_engine.m_view.m_xMin, c.xMin, 1e-5) << c.r[0];
        EXPECT_NEAR(chart->m_engine.m_view.m_xMax, c.xMax, 1e-4) << c.r[0];
    }
}

TEST_F(RoomCharts, StiWithoutSlopeDrawsOnlyThePoints) {
    CFloatMatrix m;
    // A level line never comes down to 0.5 or 0.2, so there is no rD or rP and no 1.4 rP for the
    // axis. It ends at 1.1 times the largest distance instead: 1.1 x 3 = 3.3 m.
    fillCurve(m, {1, 2, 3}, {0.6f, 0.6f, 0.6f});
    ASSERT_EQ(r.createSTIChart(chart.get(), "flat.png", &m, ""), 0);
    EXPECT_TRUE(chart->m_overlays.empty());
    EXPECT_TRUE(texts().empty());
    EXPECT_NEAR(chart->m_engine.m_view.m_xMax, 3.3, 1e-5);
}
