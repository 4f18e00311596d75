// Chart pictures: defaults, ranges from the data, overlays, the legend, and the PNG file.
#include "plot/plot_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/float_matrix.h"
#include "platform/graphics/image_file.h"
#include "plot/measure_rect.h"
#include "plot/styles/plot_label_line_element.h"
#include "plot/styles/plot_rect_element.h"
#include "plot/styles/plot_text_element.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

struct TmpDir {
    TempDir dir{"plotimage-"};
    std::string old;
    TmpDir() {
        const char* t = std::getenv("TMPDIR");
        old = t ? t : "";
        setenv("TMPDIR", dir.path().c_str(), 1);
    }
    ~TmpDir() {
        if (old.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", old.c_str(), 1);
    }
};

} // namespace

TEST(PlotImage, NewChartSavesAn800x600PngInTheTemporaryFolder) {
    TmpDir tmp;
    auto chart = std::make_unique<CPlotImage>();
    EXPECT_EQ(chart->m_engine.m_colors.GetColor(0), RGB(210, 210, 210));
    EXPECT_EQ(chart->m_pictureFormat, 4);
    const std::string expected = tmp.dir.path() + "/screenshot.png";
    EXPECT_STREQ(chart->m_fileName, expected.c_str());
    ASSERT_TRUE(chart->SavePicture());
    CImageFile png;
    ASSERT_TRUE(png.Load(expected.c_str()));
    EXPECT_EQ(png.GetWidth(), 800);
    EXPECT_EQ(png.GetHeight(), 600);
    EXPECT_EQ(png.GetPixelColor(400, 300), RGB(210, 210, 210)) << "the plot background, upright";
    EXPECT_EQ(png.GetPixelColor(400, 5), RGB(255, 255, 255));
}

TEST(PlotImage, RangesFromTheData) {
    auto c = std::make_unique<CPlotImage>();
    std::vector<float> x(1000), y(1000, 5.0f);
    for (int i = 0; i < 1000; ++i)
        x[static_cast<size_t>(i)] = 0.002f * (i + 1);
    c->SetCurveXY(x.data(), y.data(), 1000);
    c->AutoScaleX();
    EXPECT_NEAR(c->m_engine.m_view.m_xMin, 0.002, 1e-7);
    EXPECT_NEAR(c->m_engine.m_view.m_xMax, 2.03996, 1e-5);
    c->AutoScaleY();
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMin, 0);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMax, 5.5);
    std::fill(y.begin(), y.end(), -2.0f);
    c->AutoScaleY();
    EXPECT_NEAR(c->m_engine.m_view.m_yMin, -2.2, 1e-12);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMax, 0);
    std::fill(y.begin(), y.end(), 0.0f);
    c->AutoScaleY();
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMin, -1);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMax, 1);

    std::vector<float> z(100, 1.0f);
    c->SetCurveSpaced(0.5, z.data(), 100);
    c->AutoScaleX();
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_xMin, 0);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_xMax, 51);
    double a, b;
    c->GetDataRangeX(&a, &b);
    EXPECT_DOUBLE_EQ(b, 50);
    // An x array of no points has no x[0]: the range of one point.
    c->SetCurveXY(x.data(), y.data(), 0);
    c->AutoScaleX();
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_xMin, 0);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_xMax, 1.02);
    // No curve with data: the y range stays.
    c->SetYRange(-7, 7);
    c->AutoScaleY();
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMin, -7);
    EXPECT_DOUBLE_EQ(c->m_engine.m_view.m_yMax, 7);
    c->SetLogX(1);
    EXPECT_EQ(c->m_engine.m_data.m_xLog, 1);
    EXPECT_EQ(c->m_engine.m_view.m_xLog, 1);
    c->ResetScaling();
    EXPECT_EQ(c->m_engine.m_data.m_valueLogMode, 1);
    EXPECT_EQ(c->m_engine.m_view.m_logFactor, 20.0);
}

TEST(PlotImage, DataRangeOverOverlays) {
    auto c = std::make_unique<CPlotImage>();
    std::vector<float> a(10, 1.0f), b(10, -3.0f), d(10, 8.0f);
    c->SetCurveSpaced(1, a.data(), 10);
    c->SetXRange(0, 9);
    c->AddOverlay();
    c->m_overlays.back()->SetCurveSpaced(1, b.data(), 10);
    c->AddOverlay();
    c->m_overlays.back()->SetCurveSpaced(1, d.data(), 10);
    EXPECT_EQ(c->m_overlays.back()->m_engine.m_view.m_xMax, 9) << "overlays start with the parent's ranges";
    double lo, hi;
    c->GetDataRangeY(&lo, &hi);
    EXPECT_DOUBLE_EQ(lo, -3);
    EXPECT_DOUBLE_EQ(hi, 8);
}

TEST(PlotImage, CurveAgainstItsXValuesOrTheIndex) {
    CFloatMatrix m;
    m.Resize(3, 1);
    for (int i = 0; i < 3; ++i) {
        m.Set(0.5f, i, 0);
        m.SetX(static_cast<float>(10 + 40 * i), i);
    }
    m.m_xStep = 2;
    auto c = std::make_unique<CPlotImage>();
    c->SetCurve(&m);
    EXPECT_EQ(c->m_engine.m_xArray, m.m_xAxis);
    EXPECT_DOUBLE_EQ(c->m_engine.GetXValue(2), 90);
    float* keep = m.m_xAxis;
    m.m_xAxis = nullptr;
    c->SetCurve(&m);
    EXPECT_EQ(c->m_engine.m_xArray, nullptr);
    EXPECT_DOUBLE_EQ(c->m_engine.GetXValue(2), 4) << "index times the x step";
    m.m_xAxis = keep;
    c->SetCurveColor(RGB(250, 0, 0), 3);
    EXPECT_EQ(c->m_engine.m_curveStyles[0].m_colorIndex, 3);
    EXPECT_EQ(c->m_engine.m_curveStyles[3].m_width, 2);
    EXPECT_EQ(c->m_engine.m_colors.GetColor(64 + 3), RGB(250, 0, 0));
    c->SetBackgroundColor(RGB(1, 2, 3));
    EXPECT_EQ(c->m_engine.m_colors.GetColor(1), RGB(1, 2, 3));
}

TEST(PlotLegend, ColoursBoxAndEntries) {
    CPlotLegend l;
    Canvas c(400, 300, RGB(9, 9, 9));
    struct Case {
        COLORREF back, text;
    };
    for (const Case& k : {Case{RGB(255, 255, 255), RGB(0, 0, 0)}, Case{RGB(0, 0, 0), RGB(255, 255, 255)},
                          Case{RGB(210, 210, 210), RGB(45, 45, 45)}}) {
        l.m_background = k.back;
        l.Draw(&c.dc, CRect(0, 0, 400, 300));
        EXPECT_EQ(l.m_textColor, k.text);
    }
    // No entries: a box 2C high, no entry anywhere.
    const int boxHeight = l.m_box.Height();
    EXPECT_GE(boxHeight, 2);
    EXPECT_LE(boxHeight, 8);
    EXPECT_EQ(l.m_box.right, 400);
    EXPECT_EQ(l.EntryFromPoint(CPoint(399, 0)), -1);
    l.m_count = 3;
    for (int i = 0; i < 3; ++i) {
        l.m_entries[i].m_label.Format("curve %d", i);
        l.m_entries[i].m_colorIndex = 1 + i;
        l.m_entries[i].UpdatePen();
    }
    l.m_background = RGB(255, 255, 255);
    l.Draw(&c.dc, CRect(0, 0, 400, 300));
    EXPECT_EQ(l.EntryFromPoint(CPoint(l.m_box.left + 1, l.m_box.top)), 0) << "the top edge";
    EXPECT_EQ(l.EntryFromPoint(CPoint(l.m_box.left + 1, l.m_box.bottom - 1)), 2);
    EXPECT_EQ(l.EntryFromPoint(CPoint(l.m_box.left - 1, l.m_box.top + 3)), -1);
    EXPECT_EQ(c.At(l.m_box.left - 2, l.m_box.top + 5), RGB(9, 9, 9)) << "only the box is copied";
    EXPECT_GT(c.Count(RGB(0, 0, 255), l.m_box), 5) << "entry 0's line in blue";
    // A long name is clipped to the reference text's width.
    const int shortWidth = l.m_box.Width();
    l.m_entries[1].m_label = CString('W', 200);
    l.Draw(&c.dc, CRect(0, 0, 400, 300));
    const int clipped = l.m_box.Width();
    EXPECT_GT(clipped, shortWidth);
    l.m_entries[1].m_label = CString('W', 400);
    l.Draw(&c.dc, CRect(0, 0, 400, 300));
    EXPECT_EQ(l.m_box.Width(), clipped) << "the name column ends at the reference text's width";
    EXPECT_LT(clipped, 700);
    l.m_count = 100000; // more than the 256 entries: held to them
    l.Draw(&c.dc, CRect(0, 0, 400, 3000));
    EXPECT_EQ(l.EntryFromPoint(CPoint(l.m_box.left + 1, l.m_box.bottom - 1)), 255);
}

TEST(PlotImage, OverlaysAndTheLegendAboveThem) {
    TmpDir tmp;
    auto c = std::make_unique<CPlotImage>();
    const int n = 512;
    std::vector<float> main(n), second(n);
    for (int i = 0; i < n; ++i) {
        main[static_cast<size_t>(i)] = static_cast<float>(1e-3 / (1 + std::pow((i - 100) / 10.0, 2)) + 1e-6);
        second[static_cast<size_t>(i)] =
            static_cast<float>(1e-4 / (1 + std::pow((i - 300) / 30.0, 2)) + 1e-6);
    }
    c->SetCurveSpaced(40, main.data(), n);
    c->ResetScaling();
    c->m_engine.m_data.m_logFactor = c->m_engine.m_view.m_logFactor = 10;
    c->SetLogX(1);
    c->SetXRange(20, 20000);
    c->SetYRange(-80, -20);
    c->SetCurveColor(RGB(0, 0, 255), 0);
    c->SetXLabel("Frequency [Hz]");
    c->SetYLabel("Level [dB]");
    c->AddOverlay();
    CPlotImage& o = *c->m_overlays.back();
    o.SetCurveSpaced(40, second.data(), n);
    o.SetCurveColor(RGB(0, 255, 0), 0);
    CPlotLegend& l = c->m_engine.m_legend;
    l.m_count = 2;
    l.m_entries[0].m_label = "Spectrum";
    l.m_entries[0].m_colorIndex = 1;
    l.m_entries[1].m_label = "Overlay";
    l.m_entries[1].m_colorIndex = 2;
    l.m_entries[0].UpdatePen();
    l.m_entries[1].UpdatePen();
    c->m_engine.m_overlays = 1;
    // The overlay's curve runs through the legend's corner: the legend must lie above it.
    for (int i = 400; i < n; ++i)
        second[static_cast<size_t>(i)] = 1e-2f;
    const std::string path = tmp.dir.path() + "/chart_overlay.png";
    ASSERT_TRUE(c->SavePictureAs(path.c_str()));
    CImageFile png;
    ASSERT_TRUE(png.Load(path.c_str()));
    const CRect box = l.m_box;
    int green = 0;
    for (int y = box.top + 3; y < box.bottom - 3; ++y)
        for (int x = box.left + 30; x < box.right - 3; ++x)
            green += png.GetPixelColor(x, y) == RGB(0, 255, 0);
    EXPECT_LT(green, 10) << "no overlay curve inside the legend";
    EXPECT_GT(box.Height(), 20);
    c->SavePictureAs((TestTmpDir() + "/chart_overlay.png").c_str());
}

TEST(PlotImage, RenderDrawsTheAnnotationsLast) {
    auto c = std::make_unique<CPlotImage>();
    std::vector<float> y(400, 0.5f);
    c->SetCurveSpaced(1.0, y.data(), 400);
    c->SetXRange(0, 400);
    c->SetYRange(0, 1);
    // Every kind, unselected in the top half of the plot area, selected (hovered) in the bottom half.
    for (int selected = 0; selected <= 1; ++selected) {
        const double y0 = selected ? 0.6 : 0.1;
        auto* line = new CPlotLineElement;
        auto* rect = new CPlotRectElement;
        auto* labelled = new CPlotLabelLineElement;
        auto* text = new CPlotTextElement;
        CPlotLineElement* lines[] = {line, rect, labelled};
        for (int k = 0; k < 3; ++k) {
            CPlotLineElement* l = lines[k];
            l->m_mapMode = 2;
            l->m_x = 0.05 + 0.25 * k;
            l->m_y = y0;
            l->m_point2.m_x = 0.25 + 0.25 * k;
            l->m_point2.m_y = y0 + 0.25;
            l->m_mouseOver = selected ? 3 : 0;
            c->m_elements.AddTail(l);
        }
        labelled->m_label.m_label = "labelled";
        text->m_mapMode = 2;
        text->m_x = 0.8;
        text->m_y = y0 + 0.1;
        text->m_label = selected ? "selected" : "text";
        text->m_mouseOver = selected;
        c->m_elements.AddTail(text);
    }
    CMeasureRect measure;
    c->m_engine.m_measureRect = &measure;
    measure.m_shown = 1;
    measure.m_x1 = 150;
    measure.m_y1 = 0.95;
    measure.m_x2 = 250;
    measure.m_y2 = 0.55;
    measure.m_bottomText = "100 Hz";
    const std::string path = TestTmpDir() + "/chart_annotations.png";
    ASSERT_TRUE(c->SavePictureAs(path.c_str()));
    EXPECT_EQ(CRect(c->m_elements.m_windowRect), c->m_rect);
    EXPECT_EQ(CRect(c->m_elements.m_plotRect), CRect(c->m_engine.m_plot));
    CImageFile png;
    ASSERT_TRUE(png.Load(path.c_str()));
    const RECT& p = c->m_engine.m_plot;
    const int w = p.right - p.left, h = p.bottom - p.top;
    // Pixels of a colour around a point given in fractions of the plot area.
    auto near = [&](double fx, double fy, COLORREF color) {
        const int x = p.left + static_cast<int>(fx * w), y = p.top + static_cast<int>(fy * h);
        int n = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                n += png.GetPixelColor(x + dx, y + dy) == color;
        return n;
    };
    EXPECT_GT(near(0.15, 0.225, RGB(255, 0, 0)), 5) << "the middle of the plain line";
    EXPECT_EQ(near(0.15, 0.225, RGB(0, 255, 255)), 0) << "no marks while not selected";
    EXPECT_GT(near(0.05, 0.6, RGB(0, 255, 255)), 10) << "a selected line's mark";
    EXPECT_EQ(c->m_elements.GetElement(3)->m_rectangle.left, p.left + static_cast<int>(0.8 * w));
    EXPECT_GT(measure.m_rect.Width(), 90);
}
