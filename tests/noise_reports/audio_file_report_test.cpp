// The report-chart object: its values, the finishing step (colours, file names, page lines) and the
// time markers drawn into time charts.
#include "noise_reports/audio_file_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "common/html_writer.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_label_line_element.h"
#include "tests/noise_reports/chart_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Returns the whole file as one string; a file that cannot be opened gives an empty one.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A level curve over 0 .. 100 s.
void levelCurve(CFloatMatrix& m) {
    // 101 points, one per second. The values climb in seven steps from 0.01 to 0.04 and start
    // again, so the curve has visible height in any stretch of some seconds.
    std::vector<float> x, y;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(static_cast<float>(i));
        y.push_back(0.01f * (1.0f + 0.5f * static_cast<float>(i % 7)));
    }
    fillCurve(m, x, y, "LAF");
}

} // namespace

TEST(AudioFileReport, ConstructorValues) {
    CAudioFileReport r;
    EXPECT_EQ(r.m_levelMin, -120.0);
    EXPECT_EQ(r.m_levelMax, 0.0);
    EXPECT_EQ(r.m_frequencyMin, 20.0);
    EXPECT_EQ(r.m_frequencyMax, 20000.0);
    EXPECT_EQ(r.m_axisMode, 1);
    EXPECT_EQ(r.m_keepCurveStyle, 0);
    EXPECT_EQ(r.m_autoFrequencyRange, 1);
    EXPECT_EQ(r.m_logFrequency, 1);
    EXPECT_EQ(r.m_autoTimeRange, 1);
    EXPECT_EQ(r.m_timeMin, 0.0);
    EXPECT_EQ(r.m_timeMax, 0.0);
    EXPECT_EQ(r.m_autoLevelRange, 1);
    EXPECT_EQ(r.m_startTime, CTime(2000, 1, 1, 0, 0, 0));
    EXPECT_EQ(r.m_useStartTime, 0);
    EXPECT_EQ(r.m_clockDisplay, 1);
    EXPECT_EQ(r.m_timeChart, 1);
    EXPECT_EQ(r.m_showLogo, 1);
    EXPECT_EQ(r.m_whiteBackground, 1);
    EXPECT_EQ(r.m_logY, 0);
    EXPECT_TRUE(r.m_pageName.IsEmpty());
    EXPECT_TRUE(r.m_reportFolder.IsEmpty());
    EXPECT_EQ(r.m_htmlPage, nullptr);
    EXPECT_EQ(r.m_markers.getCount(), 0);
    // Both origins hold this fixed time until setTimeRange replaces it. isTimeRangeSet is what
    // tells a real origin from this initial one.
    EXPECT_EQ(r.getClockOrigin(), CTime(1977, 2, 12, 1, 1, 2));
    EXPECT_EQ(r.getStartTime(), CTime(1977, 2, 12, 1, 1, 2));
    EXPECT_FALSE(r.isTimeRangeSet());
    EXPECT_EQ(r.m_clockOffset, 0.0);
}

TEST(AudioFileReport, SetTimeRangeSetsBothOriginsAndClearsTheOffset) {
    CAudioFileReport r;
    // Any value other than 0 will do; it makes the reset by setTimeRange visible.
    r.m_clockOffset = 12.5;
    const CTime t(2026, 3, 4, 5, 6, 7);
    r.setTimeRange(t);
    EXPECT_EQ(r.getStartTime(), t);
    EXPECT_EQ(r.getClockOrigin(), t);
    EXPECT_TRUE(r.isTimeRangeSet());
    EXPECT_EQ(r.m_clockOffset, 0.0);
}

// Every builder with a null chart and an empty curve: result 0, no file, no page line; the temporary
// chart is released (AddressSanitizer's leak check runs over the test programs).
TEST(AudioFileReport, EmptyCurveWritesNothing) {
    TempDir dir("afr-empty-");
    CHtmlWriter page;
    page.m_path = (dir.path() + "/index.html").c_str();
    ASSERT_EQ(page.Open(), 1);
    CAudioFileReport r;
    r.m_reportFolder = dir.path().c_str();
    r.m_htmlPage = &page;
    CFloatMatrix empty;
    CFloatMatrixPtrArray list;
    // The list is not empty: it holds one curve without points, which the list builders have to
    // recognise as nothing to draw.
    list.Add(&empty);
    const CDoubleArray tones;
    // The calls capture by reference and run later in the loop, so r, empty, list and tones must
    // outlive the array. They share the name a.png, so one check covers each of them.
    const std::function<int()> builders[] = {
        [&] { return r.createTimeChart(nullptr, "a.png", &empty, "T", "dB"); },
        [&] { return r.createTimeChart2(nullptr, "a.png", &empty, "T", "x", "y"); },
        [&] { return r.createLevelTimeChart(nullptr, "a.png", &empty, "T", "dB"); },
        [&] { return r.createSPLChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createLevelChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createMultiLevelTimeChart(nullptr, "a.png", list, "T", "dB"); },
        [&] { return r.createRTAChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createSpectrumChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createSpectrumChartScaled(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createBandOverlayChart(nullptr, "a.png", list, "T"); },
        [&] { return r.createBandChart(nullptr, "a.png", list, "T"); },
        [&] { return r.createReferenceCurveChart(nullptr, "a.png", &empty, "T", nullptr); },
        [&] { return r.createFFTChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createToneChart(nullptr, "a.png", &empty, "T", tones); },
        [&] { return r.createRT60Chart(nullptr, "a.png", list, "T"); },
        [&] { return r.createSpatialDecayChart(nullptr, "a.png", &empty, "T"); },
        [&] { return r.createSTIChart(nullptr, "a.png", &empty, "T"); },
    };
    for (size_t i = 0; i < std::size(builders); ++i) {
        // 0 is also the result of a successful chart, so it proves little alone; the check for the
        // missing file is what shows that nothing was drawn. As the name is shared, the first
        // index reported is the builder that wrote the file.
        EXPECT_EQ(builders[i](), 0) << "builder " << i;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/a.png")) << "builder " << i;
    }
    // The page is closed first, so that a line written by mistake would be in the file when it is
    // read.
    page.Close();
    EXPECT_EQ(readFile(dir.path() + "/index.html").find("a.png"), std::string::npos);
}

TEST(AudioFileReport, FileNamesAndPageLines) {
    TempDir dir("afr-page-");
    CHtmlWriter page;
    page.m_path = (dir.path() + "/index.html").c_str();
    ASSERT_EQ(page.Open(), 1);
    CFloatMatrix curve;
    levelCurve(curve);
    CAudioFileReport r;
    // With a page attached, a builder adds an image line for its picture, preceded by a heading if
    // there is a title.
    r.m_htmlPage = &page;
    // Without a folder the name is the full path, and the page names it unchanged.
    const std::string full = dir.path() + "/full.png";
    // With a null chart the builder draws into a temporary one of its own; the caller gets just
    // the file and the page line.
    r.createSPLChart(nullptr, full.c_str(), &curve, "Full path");
    EXPECT_TRUE(std::filesystem::exists(full));
    // With a folder a bare name lands in it and the page names the bare name.
    std::filesystem::create_directory(dir.path() + "/pictures");
    r.m_reportFolder = (dir.path() + "/pictures").c_str();
    r.createSPLChart(nullptr, "bare.png", &curve, "");
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/pictures/bare.png"));
    page.Close();
    // Both lines are on one page in the order of the calls, so the next checks can compare them as
    // one connected text.
    const std::string html = readFile(dir.path() + "/index.html");
    EXPECT_NE(html.find("<h2>Full path</h2>\n<IMG SRC=\"" + full + "\" ALIGN=center>"), std::string::npos);
    // An empty title writes the image line without a heading.
    EXPECT_NE(
        html.find("</h2>\n<IMG SRC=\"" + full + "\" ALIGN=center>\n<IMG SRC=\"bare.png\" ALIGN=center>"),
        std::string::npos);
    // An empty title must drop the heading entirely rather than leave an empty one on the page.
    EXPECT_EQ(html.find("<h2></h2>"), std::string::npos);
}

TEST(AudioFileReport, BackgroundAndCurveColoursInThePicture) {
    TempDir dir("afr-colours-");
    CFloatMatrix curve;
    levelCurve(curve);
    struct Case {
        int white, keepStyle;
        // Expected colours inside the plot area and in the margin around it. They depend on
        // m_whiteBackground alone: the first and third cases differ just in the curve style.
        COLORREF plot, frame;
        bool green;
    } cases[] = {
        {1, 0, RGB(255, 255, 255), RGB(255, 255, 255), true},
        {0, 0, RGB(0xDC, 0xDC, 0xDC), RGB(0xC8, 0xC8, 0xC8), true},
        {1, 1, RGB(255, 255, 255), RGB(255, 255, 255), false},
    };
    for (const Case& c : cases) {
        // A new report and a new chart per case, so that no colours or styles carry over from the
        // previous one.
        CAudioFileReport r;
        r.m_reportFolder = dir.path().c_str();
        r.m_whiteBackground = c.white;
        r.m_keepCurveStyle = c.keepStyle;
        r.m_showLogo = 0;
        auto chart = std::make_unique<CPlotImage>();
        // A style of the caller's own for curve 0, which m_keepCurveStyle 1 keeps.
        CLineStyle blue;
        blue.m_colorIndex = 1;
        // The caller's style is in place before the builder runs in all three cases. With
        // m_keepCurveStyle 0, green in the picture therefore means that the builder replaced it;
        // with 1, a single green pixel would mean that it was not kept.
        chart->m_engine.SetCurveStyle(0, blue);
        chart->m_engine.UpdateCurvePens();
        ASSERT_EQ(r.createTimeChart(chart.get(), "c.png", &curve, "", "dB"), 0);
        CImageFile png;
        ASSERT_TRUE(png.Load((dir.path() + "/c.png").c_str()));
        EXPECT_EQ(png.GetWidth(), 800);
        EXPECT_EQ(png.GetHeight(), 600);
        const RECT& p = chart->m_engine.m_plot;
        // (3, 3) lies in the margin. The plot colour is read two pixels inside the plot corner,
        // clear of its border line.
        EXPECT_EQ(png.GetPixelColor(3, 3), c.frame);
        EXPECT_EQ(png.GetPixelColor(p.left + 2, p.top + 2), c.plot);
        const int green = countPixels(png, RGB(0, 255, 0), p);
        if (c.green)
            EXPECT_GT(green, 100) << "white " << c.white;
        else
            EXPECT_EQ(green, 0);
    }
}

TEST(AudioFileReport, TimeOriginHandedToTheChartOnceTheRangeIsSet) {
    TempDir dir("afr-origin-");
    CFloatMatrix curve;
    levelCurve(curve);
    CAudioFileReport r;
    r.m_reportFolder = dir.path().c_str();
    auto chart = std::make_unique<CPlotImage>();
    r.createSPLChart(chart.get(), "a.png", &curve, "");
    // m_clockDisplay is 1 from the constructor, yet the axis shows no clock time as long as no
    // origin has been set.
    EXPECT_EQ(chart->m_engine.m_xAxis.m_clockTime, 0);
    const CTime t(2026, 1, 2, 3, 4, 5);
    r.setTimeRange(t);
    // Has to come after setTimeRange, which sets the offset back to 0.
    r.m_clockOffset = 30.0;
    r.m_clockDisplay = 1;
    r.createSPLChart(chart.get(), "a.png", &curve, "");
    // Origin, clock switch and offset are copied from the report into the x axis when the chart is
    // built, so later changes to the report need another builder call to show.
    EXPECT_EQ(chart->m_engine.m_xAxis.m_timeOrigin, t);
    EXPECT_EQ(chart->m_engine.m_xAxis.m_clockTime, 1);
    EXPECT_EQ(chart->m_engine.m_xAxis.m_timeOffset, 30.0);
    EXPECT_EQ(chart->m_engine.m_readout.m_logoOn, 1);
    r.m_showLogo = 0;
    r.createSPLChart(chart.get(), "a.png", &curve, "");
    EXPECT_EQ(chart->m_engine.m_readout.m_logoOn, 0);
}

namespace {

// A time chart of 10 .. 20 s with the report's markers drawn into it.
struct MarkerChart {
    // Declared first, so the folder is removed after the report and the chart are destroyed.
    TempDir dir{"afr-markers-"};
    CFloatMatrix curve;
    CAudioFileReport r;
    std::unique_ptr<CPlotImage> chart = std::make_unique<CPlotImage>();
    CImageFile png;

    MarkerChart() {
        levelCurve(curve);
        r.m_reportFolder = dir.path().c_str();
        r.m_showLogo = 0;
        // With the automatic range off, the axis shows 10 s to 20 s although the curve runs from 0
        // s to 100 s. The tests can then place markers inside, outside and exactly on known
        // limits.
        r.m_autoTimeRange = 0;
        r.m_timeMin = 10.0;
        r.m_timeMax = 20.0;
    }
    // start and duration are seconds on the chart's time axis; a marker ends at start + duration.
    void addMarker(int type, double start, double duration, const char* name = "m", int enable = 1) {
        CTimeMarker m;
        m.m_type = type;
        m.m_start = start;
        m.m_duration = duration;
        m.m_name = name;
        m.m_enable = enable;
        r.m_markers.add(m);
    }
    // Add the markers first, as the builder draws those in r.m_markers at this moment. A failed
    // ASSERT leaves this function but not the calling test, which goes on with its own checks.
    void draw() {
        ASSERT_EQ(r.createTimeChart(chart.get(), "m.png", &curve, "", "dB"), 0);
        ASSERT_TRUE(png.Load((dir.path() + "/m.png").c_str()));
    }
    // Elements that are no longer needed stay in the list with m_enable 0, so the length of the
    // list does not tell how many are visible.
    int enabledWithTag(int tag) const {
        int n = 0;
        for (int i = 0; i < chart->m_elements.GetCount(); ++i) {
            const CPlotElement* e = chart->m_elements.GetElement(i);
            // The condition is a bool and adds 1 when the tag matches and the element is visible,
            // otherwise 0.
            n += e->m_tag == tag && e->m_enable;
        }
        return n;
    }
};

} // namespace

TEST(AudioFileReport, MarkersOutsideTheVisibleRangeAreNotDrawn) {
    MarkerChart t;
    // 0 + 10 = 10 just touches the left limit. Touching is not enough: a marker must reach into
    // the range to be drawn.
    t.addMarker(TIME_MARKER_EXCLUDE, 0.0, 10.0); // ends exactly at the x minimum
    t.addMarker(TIME_MARKER_EXCLUDE, 20.0, 5.0); // starts exactly at the x maximum
    t.draw();
    EXPECT_EQ(t.enabledWithTag(2000), 0);
    // Red is the colour of the exclude markers, and the curve does not use it.
    EXPECT_EQ(countPixels(t.png, RGB(255, 0, 0), t.chart->m_engine.m_plot), 0);
}

TEST(AudioFileReport, MarkersAreWidePenLinesOfTheirTypesColourTagAndStyle) {
    MarkerChart t;
    t.addMarker(TIME_MARKER_EXCLUDE, 12.0, 2.0, "cut");
    // Disabled by the last argument, but still drawn; its colour shows the state.
    t.addMarker(TIME_MARKER_GAIN, 15.0, 1.0, "gain", 0);
    t.addMarker(TIME_MARKER_WAVE, 16.0, 2.0, "/rec/take1.wav");
    t.addMarker(TIME_MARKER_INCLUDE, 18.0, 1.0, "in");
    // Covers 3 s to 4 s, left of the axis, so five markers give four elements.
    t.addMarker(TIME_MARKER_INCLUDE, 3.0, 1.0, "out of range");
    t.draw();
    ASSERT_EQ(t.chart->m_elements.GetCount(), 4);
    // Drawn in the type order exclude, gain, wave, include.
    const int tags[] = {2000, 2001, 2002, 2012};
    for (int i = 0; i < 4; ++i) {
        auto* e = dynamic_cast<CPlotLabelLineElement*>(t.chart->m_elements.GetElement(i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_tag, tags[i]);
        // This is the visibility of the element, not the state of the marker: the disabled gain
        // marker has 1 here too.
        EXPECT_EQ(e->m_enable, 1);
        LOGPEN pen{};
        ASSERT_TRUE(e->m_pen.GetLogPen(&pen));
        EXPECT_EQ(pen.lopnWidth.x, 5);
    }
    auto* cut = dynamic_cast<CPlotLabelLineElement*>(t.chart->m_elements.GetElement(0));
    auto* wave = dynamic_cast<CPlotLabelLineElement*>(t.chart->m_elements.GetElement(2));
    EXPECT_EQ(cut->m_flags, 162);
    EXPECT_STREQ(cut->m_label.m_label, "cut");
    EXPECT_EQ(wave->m_flags, 1);
    // The label of a wave marker is the file name without its folder.
    EXPECT_STREQ(wave->m_label.m_label, "take1.wav");
    const RECT& p = t.chart->m_engine.m_plot;
    // The exclude marker along the bottom edge from 12 s to 14 s, the wave marker 2 pixels below the top.
    POINT a, b;
    // Only the x of the result is used, so the level can be any value; -1e99 lies far below the
    // axis.
    t.chart->m_engine.ValueToPixel(&a, 12.0, -1e99);
    t.chart->m_engine.ValueToPixel(&b, 14.0, -1e99);
    EXPECT_EQ(cut->m_y, p.bottom);
    EXPECT_EQ(cut->m_x, a.x);
    EXPECT_EQ(cut->m_point2.m_x, b.x);
    EXPECT_EQ(wave->m_y, p.top + 2);
    // The middle of the marker, at 13 s and one pixel above the bottom edge. The line runs on the
    // edge itself, and its pen of 5 pixels reaches this row.
    EXPECT_EQ(t.png.GetPixelColor((a.x + b.x) / 2, p.bottom - 1), RGB(255, 0, 0));
    // The disabled gain marker in its darker colour.
    POINT g;
    // 15.5 s is the middle of the gain marker from 15 s to 16 s.
    t.chart->m_engine.ValueToPixel(&g, 15.5, -1e99);
    EXPECT_EQ(t.png.GetPixelColor(g.x, p.bottom - 1), RGB(100, 100, 2));
}

TEST(AudioFileReport, MarkerListSwitchedOffHidesTheMarkersOfAReusedChart) {
    MarkerChart t;
    t.addMarker(TIME_MARKER_EXCLUDE, 12.0, 2.0);
    // The switch of the whole list takes precedence: the marker itself is enabled and lies within
    // the visible range.
    t.r.m_markers.m_enable = 0;
    t.draw();
    EXPECT_EQ(t.enabledWithTag(2000), 0);
    EXPECT_EQ(countPixels(t.png, RGB(255, 0, 0), t.chart->m_engine.m_plot), 0);
}

TEST(AudioFileReport, DrawingMarkersAgainReusesTheElementsAndHidesTheOnesLeftOver) {
    MarkerChart t;
    t.addMarker(TIME_MARKER_EXCLUDE, 11.0, 1.0, "a");
    t.addMarker(TIME_MARKER_EXCLUDE, 13.0, 1.0, "b");
    t.draw();
    ASSERT_EQ(t.chart->m_elements.GetCount(), 2);
    // Kept to compare addresses after the next drawing: the same pointer means that the element
    // was reused and not replaced.
    const CPlotElement* first = t.chart->m_elements.GetElement(0);
    // Called directly, without building the chart again, so the elements of the first drawing are
    // still in the list.
    t.r.drawTimeMarkers(t.chart.get(), t.r.m_markers, t.chart->m_elements);
    EXPECT_EQ(t.chart->m_elements.GetCount(), 2) << "no new elements";
    EXPECT_EQ(t.chart->m_elements.GetElement(0), first);
    t.r.m_markers.removeType(TIME_MARKER_EXCLUDE);
    // One marker now meets two elements: the first is taken over for "c", the second is switched
    // off but stays in the list.
    t.addMarker(TIME_MARKER_EXCLUDE, 15.0, 1.0, "c");
    t.r.drawTimeMarkers(t.chart.get(), t.r.m_markers, t.chart->m_elements);
    EXPECT_EQ(t.chart->m_elements.GetCount(), 2);
    EXPECT_EQ(t.enabledWithTag(2000), 1);
    auto* reused = dynamic_cast<const CPlotLabelLineElement*>(t.chart->m_elements.GetElement(0));
    EXPECT_STREQ(reused->m_label.m_label, "c");
    // Reuse has to renew the key along with the label, otherwise the element would still point to
    // the removed marker "a". Index 0 is "c", the one marker left.
    EXPECT_EQ(reused->m_key, t.r.m_markers[0].m_id);
}
