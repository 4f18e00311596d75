// The frequency-axis builders: band bars and their edge range, band curves, reference curves, tone marks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "noise_reports/audio_file_report.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_line_element.h"
#include "tests/noise_reports/chart_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Fixture of the frequency charts. The logo is switched off, so the pixels that the tests count
// and compare come from a picture without it.
struct SpectrumCharts : ::testing::Test {
    TempDir dir{"afr-spectrum-"};
    CAudioFileReport r;
    std::unique_ptr<CPlotImage> chart = std::make_unique<CPlotImage>();
    SpectrumCharts() {
        GetLangString(1000030);
        r.m_reportFolder = dir.path().c_str();
        r.m_showLogo = 0;
    }
    // Reads the picture back from the temporary folder, so the pixel checks see what was really
    // written to the file and not the state of the chart object.
    bool load(CImageFile& png, const char* name) { return png.Load((dir.path() + "/" + name).c_str()); }
};

// Gives the same value to a run of third-octave bands. Both band numbers are inclusive: the
// default 14 to 43 covers 25 Hz to 20000 Hz in 30 bands.
void bandCurve(CFloatMatrix& m, float value, const char* name = "", int from = 14, int to = 43) {
    const std::vector<float> x = thirdOctaves(from, to);
    fillCurve(m, x, std::vector<float>(x.size(), value), name);
}

} // namespace

TEST_F(SpectrumCharts, RtaChartSpansTheOuterBandEdgesAndRestoresTheAutomaticRange) {
    CFloatMatrix m;
    bandCurve(m, 0.1f);
    ASSERT_EQ(r.createRTAChart(chart.get(), "rta.png", &m, ""), 0);
    // The outer edges lie a factor 25/22 = 1.13636 beyond the outer centre frequencies: 25 /
    // 1.13636 = 22.0 Hz and 20000 x 1.13636 = 22727.27 Hz.
    EXPECT_NEAR(chart->m_engine.m_view.m_xMin, 22.0, 1e-9);
    EXPECT_NEAR(chart->m_engine.m_view.m_xMax, 22727.27, 0.01);
    // The builder works with limits of its own for this picture. Were the switch left at 0, the
    // next chart would keep this chart's limits instead of taking them from its data.
    EXPECT_EQ(r.m_autoFrequencyRange, 1);
    EXPECT_EQ(r.m_autoLevelRange, 1);
    EXPECT_EQ(chart->m_engine.m_bandDisplayMode, 3);
    EXPECT_EQ(chart->m_engine.m_data.m_xLog, 1);
    EXPECT_EQ(chart->m_engine.m_data.m_valueLogMode, 1) << "linear band values shown in dB";
    EXPECT_STREQ(chart->m_engine.m_xTitle, GetLangString(1000030));
    // With the automatic range off the fixed one stays.
    r.m_autoFrequencyRange = 0;
    r.m_frequencyMin = 100.0;
    r.m_frequencyMax = 1000.0;
    // The bands still reach from 25 Hz to 20000 Hz, so limits of 100 and 1000 can come only from
    // the fixed range.
    r.createBandSpectrumChart(chart.get(), "rta.png", &m, "");
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 100.0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMax, 1000.0);
    CImageFile png;
    // Both builder calls write rta.png, so this is the picture of the second one, with the axis
    // from 100 Hz to 1000 Hz.
    ASSERT_TRUE(load(png, "rta.png"));
    EXPECT_GT(countPixels(png, RGB(0, 255, 0), chart->m_engine.m_plot), 300) << "green bars";
}

TEST_F(SpectrumCharts, LevelLabelIsTheUnitTextOrDb) {
    CFloatMatrix m;
    bandCurve(m, 0.1f);
    // The curve has no unit text yet, so the title falls back to "dB".
    r.createSpectrumChart(chart.get(), "s.png", &m, "");
    EXPECT_STREQ(chart->m_engine.m_yTitle, "dB");
    EXPECT_EQ(chart->m_engine.m_data.m_valueLogMode, 0) << "createSpectrumChart keeps the values";
    m.m_yLabel = "dB(A)";
    // The scaled builder differs in the values: it switches the logarithmic display on, where
    // createSpectrumChart leaves it off.
    r.createSpectrumChartScaled(chart.get(), "s.png", &m, "");
    EXPECT_STREQ(chart->m_engine.m_yTitle, "dB(A)");
    EXPECT_EQ(chart->m_engine.m_data.m_valueLogMode, 1);
    EXPECT_EQ(chart->m_engine.m_xAxis.m_customLabelsUsed, 1) << "short band labels";
}

TEST_F(SpectrumCharts, BandOverlayChartTakesTheFirstCurvesEdgesForANullLastEntry) {
    CFloatMatrix bars, line;
    bandCurve(bars, 50.0f, "bars", 17, 27); // 50 Hz .. 500 Hz
    bandCurve(line, 40.0f, "line", 14, 43);
    CFloatMatrixPtrArray list;
    list.Add(&bars);
    list.Add(&line);
    // Gives the switch a known value, so that the check after the call shows whether the builder
    // put it back.
    r.m_keepCurveStyle = 0;
    ASSERT_EQ(r.createBandOverlayChart(chart.get(), "o.png", list, ""), 0);
    // The last curve starts at 25 Hz, and 25 / 1.13636 = 22.0. The edge of the first curve would
    // be 50 / 1.13636 = 44.0.
    EXPECT_NEAR(chart->m_engine.m_view.m_xMin, 22.0, 1e-9) << "edges of the last curve";
    // The first curve belongs to the main chart as bars; the second gets an overlay of its own,
    // whose band display mode 0 differs from that of the bars.
    ASSERT_EQ(chart->m_overlays.size(), 1u);
    EXPECT_EQ(chart->m_overlays[0]->m_engine.m_bandDisplayMode, 0);
    EXPECT_EQ(chart->m_engine.m_legend.m_count, 2);
    EXPECT_EQ(r.m_keepCurveStyle, 0);
    EXPECT_EQ(r.m_autoFrequencyRange, 1);
    // A null last entry has no edges to offer, so the range falls back to the first curve: 50 /
    // 1.13636 = 44.0 Hz to 500 x 1.13636 = 568.2 Hz.
    list.Add(nullptr);
    r.createBandOverlayChart(chart.get(), "o.png", list, "");
    EXPECT_NEAR(chart->m_engine.m_view.m_xMin, 50.0 / 1.1363636363636362, 1e-4);
    EXPECT_NEAR(chart->m_engine.m_view.m_xMax, 500.0 * 1.1363636363636362, 1e-3);
    // The legend count follows the length of the list, so the null entry takes a place as well.
    EXPECT_EQ(chart->m_engine.m_legend.m_count, 3);
}

TEST_F(SpectrumCharts, BandChartIsSquareWithTheDataRangeWidened) {
    CFloatMatrix a, b;
    // Bands 20 to 37 are 100 Hz to 5000 Hz, 18 values with both ends included. The vector has to
    // be of the same length.
    fillCurve(a, thirdOctaves(20, 37), std::vector<float>(18, 40.0f), "a");
    fillCurve(b, thirdOctaves(20, 37), std::vector<float>(18, 60.0f), "b");
    CFloatMatrixPtrArray list;
    list.Add(&a);
    list.Add(&b);
    ASSERT_EQ(r.createBandChart(chart.get(), "b.png", list, ""), 0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 45.0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMax, 5500.0);
    // 15 dB are added on both sides of the data of the two curves together: 40 - 15 = 25 and 60 +
    // 15 = 75.
    EXPECT_NEAR(chart->m_engine.m_view.m_yMin, 25.0, 1e-4);
    EXPECT_NEAR(chart->m_engine.m_view.m_yMax, 75.0, 1e-4);
    EXPECT_EQ(r.m_autoLevelRange, 1);
    // Unlike the level switch, this one stays at 0, so a later builder on the same report keeps
    // the fixed frequency range until the caller sets it to 1 again.
    EXPECT_EQ(r.m_autoFrequencyRange, 0) << "not restored";
    CImageFile png;
    ASSERT_TRUE(load(png, "b.png"));
    EXPECT_EQ(png.GetWidth(), 750);
    EXPECT_EQ(png.GetHeight(), 750);
    // A reused chart is back to 800 x 600 for the next builder.
    r.createRTAChart(chart.get(), "r.png", &a, "");
    ASSERT_TRUE(load(png, "r.png"));
    EXPECT_EQ(png.GetWidth(), 800);
    // Overlays of an earlier picture have to be gone as well, otherwise curves of the band chart
    // would appear in this one.
    EXPECT_TRUE(chart->m_overlays.empty());
}

// The range is 60 dB high in each of the three cases. It lies 30 dB around the reference of 52 (22
// to 82) as long as the measured maximum fits. A maximum of 90 moves it up to end 2 dB above the
// peak: 92 at the top, 32 at the bottom. At 82, exactly on the upper limit, nothing moves yet.
TEST_F(SpectrumCharts, ReferenceCurveRangeFollowsTheReferenceOrTheMeasuredMaximum) {
    struct Case {
        float measuredMax;
        double low, high;
    } cases[] = {{70.0f, 22.0, 82.0}, {90.0f, 32.0, 92.0}, {82.0f, 22.0, 82.0}};
    for (const Case& c : cases) {
        CFloatMatrix measured, reference;
        std::vector<float> x = thirdOctaves(20, 35), y(16, 40.0f);
        // A single raised band is enough to decide the range; the other 15 stay at 40.
        y[3] = c.measuredMax;
        fillCurve(measured, x, y, "R'");
        fillCurve(reference, x, std::vector<float>(16, 52.0f), "Bezugskurve");
        ASSERT_EQ(r.createReferenceCurveChart(chart.get(), "ref.png", &measured, "", &reference), 0);
        EXPECT_NEAR(chart->m_engine.m_view.m_yMin, c.low, 1e-4) << c.measuredMax;
        EXPECT_NEAR(chart->m_engine.m_view.m_yMax, c.high, 1e-4) << c.measuredMax;
        EXPECT_EQ(chart->m_engine.m_legend.m_count, 2);
        EXPECT_STREQ(chart->m_engine.m_legend.m_entries[1].m_label, "Bezugskurve");
        // The switches stay changed after the call. As r is shared by the cases, the second one
        // starts with the automatic level range off and still gets a new range, so the builder
        // sets its limits regardless of that switch.
        EXPECT_EQ(r.m_autoLevelRange, 0);
        EXPECT_EQ(r.m_keepCurveStyle, 1);
    }
}

TEST_F(SpectrumCharts, ToneMarksAreRedColumnsOfATenthOfThePlotHeight) {
    std::vector<float> x, y;
    // A flat spectrum at 50 with a step of 10 Hz, from 10 Hz to 20000 Hz, so any column standing
    // out of it must be a tone mark.
    for (int i = 1; i <= 2000; ++i) {
        x.push_back(10.0f * i);
        y.push_back(50.0f);
    }
    CFloatMatrix spectrum;
    fillCurve(spectrum, x, y);
    CDoubleArray tones;
    tones.Add(1000.0);
    ASSERT_EQ(r.createMarkedSpectrumChart(chart.get(), "tone.png", &spectrum, "", tones, 0), 0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMin, 20.0);
    EXPECT_EQ(chart->m_engine.m_view.m_xMax, 20000.0);
    EXPECT_EQ(r.m_autoFrequencyRange, 0);
    ASSERT_EQ(chart->m_elements.GetCount(), 1);
    auto* mark = dynamic_cast<CPlotLineElement*>(chart->m_elements.GetElement(0));
    ASSERT_NE(mark, nullptr);
    const RECT& p = chart->m_engine.m_plot;
    POINT k;
    // Only k.x is used; the level 0.0 merely fills the argument.
    chart->m_engine.ValueToPixel(&k, 1000.0, 0.0);
    EXPECT_EQ(mark->m_x, k.x);
    EXPECT_EQ(mark->m_y, p.bottom);
    // Pixel rows count downwards, so the upper end of the mark has the smaller y.
    EXPECT_NEAR(mark->m_point2.m_y, p.bottom - 0.1 * (p.bottom - p.top), 1e-9);
    CImageFile png;
    ASSERT_TRUE(load(png, "tone.png"));
    const int height = p.bottom - p.top;
    // A twentieth of the height is the middle of the mark and must be red; a fifth is twice as
    // high as the mark reaches and must not be.
    EXPECT_EQ(png.GetPixelColor(k.x, p.bottom - height / 20), RGB(255, 0, 0));
    EXPECT_NE(png.GetPixelColor(k.x, p.bottom - height / 5), RGB(255, 0, 0));
    // Nowhere else a red column.
    EXPECT_NE(png.GetPixelColor(k.x + 40, p.bottom - height / 20), RGB(255, 0, 0));
    // The spectrum itself has to remain visible in its automatic green beside the mark.
    EXPECT_GT(countPixels(png, RGB(0, 255, 0), p), 100);
}

TEST_F(SpectrumCharts, FftChartFollowsTheLogarithmicSwitch) {
    std::vector<float> x, y;
    for (int i = 1; i <= 100; ++i) {
        x.push_back(100.0f * i);
        // A sawtooth that repeats 0 to 9, so the data limits are known exactly.
        y.push_back(static_cast<float>(i % 10));
    }
    CFloatMatrix spectrum;
    fillCurve(spectrum, x, y);
    r.m_logFrequency = 0;
    // This call passes the curve before the file name; the builder can also be called with the
    // name first, as the other charts are.
    r.createFFTChart(chart.get(), &spectrum, "fft.png", "");
    EXPECT_EQ(chart->m_engine.m_data.m_xLog, 0);
    // The automatic range holds the data 0 .. 9.
    EXPECT_LE(chart->m_engine.m_view.m_yMin, 0.0);
    EXPECT_GE(chart->m_engine.m_view.m_yMax, 9.0);
    // The margin above the largest value has to stay below one unit.
    EXPECT_LT(chart->m_engine.m_view.m_yMax, 10.0);
    EXPECT_EQ(chart->m_elements.GetCount(), 0);
}
