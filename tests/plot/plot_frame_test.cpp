// The chart frame and its scales: tick-label format, label steps by plot height, logarithmic label
// thinning, the logo, and ranges that must draw without hanging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

std::unique_ptr<CPlotEngine> Engine(int w, int h) {
    auto e = std::make_unique<CPlotEngine>();
    e->SetPlotRect(0, 0, w, h);
    return e;
}

std::vector<std::string> Texts(const CPlotScaleLayout& l, int major = -1) {
    std::vector<std::string> t;
    for (const CPlotScaleLabel& x : l.labels)
        if (major < 0 || x.major == major) {
            std::string s = static_cast<const char*>(x.text);
            s.erase(0, s.find_first_not_of(' '));
            t.push_back(s);
        }
    return t;
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace

TEST(FormatTickValue, CompactForms) {
    struct Case {
        double v, step;
        const char* text;
    };
    const Case cases[] = {{1000, 100, "1k"},
                          {2000, 500, "2k"},
                          {1500, 100, "1500"},
                          {1000.9, 100, "1k"},
                          {50, 10, "50"},
                          {5, 1, "5.0"},
                          {0.25, 0.05, "0.25"},
                          {-2000, 1000, "-2000"},
                          {0.00005, 0.00001, "5E-05"},
                          {0.5, 0.1, "0.5"},
                          {0.125, 0.001, "0.125"},
                          {12000, 12000, "12k"},
                          {1e300, 1e300, "9200000000000000000"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CPlotEngine::FormatTickValue(c.v, c.step), c.text) << c.v << " " << c.step;
    // Values beyond the integer range do not reach an undefined conversion.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_STREQ(CPlotEngine::FormatTickValue(inf, inf), "inf");
    EXPECT_STREQ(CPlotEngine::FormatTickValue(-1e30, 10), "-9200000000000000000");
    (void)CPlotEngine::FormatTickValue(std::nan(""), 1);
}

TEST(PlotScales, LabelStepFollowsThePlotHeight) {
    struct Case {
        int chartHeight; // plot height = chart height - 70
        double step;
    };
    const Case cases[] = {{570, 5}, {300, 10}, {170, 20}, {110, 80}};
    Canvas c(10, 10);
    for (const Case& k : cases) {
        auto e = Engine(800, k.chartHeight);
        CPlotScaleLayout l;
        e->LayoutYScale(&c.dc, 0, 100, 0, &l);
        ASSERT_GE(l.labels.size(), 2u) << k.chartHeight;
        EXPECT_EQ(std::stod(Texts(l)[1]) - std::stod(Texts(l)[0]), k.step)
            << "plot height " << k.chartHeight - 70;
    }
}

TEST(PlotScales, LinearLabelsTakeTheirDecimalsFromTheStep) {
    Canvas c(10, 10);
    auto e = Engine(800, 300);
    CPlotScaleLayout l;
    e->LayoutYScale(&c.dc, 0, 1, 0, &l);
    std::vector<std::string> t = Texts(l);
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t.front(), "0.0");
    EXPECT_EQ(t[5], "0.5");
    EXPECT_EQ(t.back(), "1.0");
    EXPECT_EQ(l.labels.front().pos, 240) << "0 at the plot bottom";
    EXPECT_EQ(l.labels.back().pos, 10);
    auto small = Engine(800, 170);
    small->LayoutYScale(&c.dc, 0, 100, 0, &l);
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
}

TEST(PlotScales, LogarithmicVerticalScale) {
    Canvas c(10, 10);
    auto e = Engine(800, 600);
    CPlotScaleLayout l;
    e->LayoutYScale(&c.dc, 20, 20000, 1, &l);
    const std::vector<std::string> t = Texts(l, 0), decades = Texts(l, 1);
    EXPECT_EQ(decades, (std::vector<std::string>{"100", "1k", "10k"}));
    for (const char* s : {"20", "30", "40", "50", "200", "300"})
        EXPECT_TRUE(Has(t, s)) << s;
    EXPECT_FALSE(Has(t, "90")) << "too close to 100";
    // No two labels overlap.
    std::vector<int> pos;
    for (const CPlotScaleLabel& x : l.labels)
        if (!x.major)
            pos.push_back(x.pos);
    for (size_t i = 1; i < pos.size(); ++i) {
        if (pos[i] != pos[i - 1]) {
            EXPECT_GT(std::abs(pos[i] - pos[i - 1]), 12) << i;
        }
    }

    e->LayoutYScale(&c.dc, 1e-3, 1e3, 1, &l);
    EXPECT_TRUE(Texts(l, 0).empty()) << "six decades: decade labels only";
    EXPECT_EQ(Texts(l, 1), (std::vector<std::string>{"0.01", "0.1", "1.0", "10", "100", "1k"}));
    for (const CPlotScaleLine& x : l.lines)
        EXPECT_EQ(x.major, 1);
    e->LayoutYScale(&c.dc, 0, 1000, 1, &l);
    EXPECT_TRUE(l.labels.empty()) << "a logarithmic scale from 0 has no labels";
}

TEST(PlotScales, LogarithmicXAxisThinsItsInBetweenLabels) {
    Canvas c(10, 10);
    auto e = Engine(800, 600); // plot 710 wide
    CFont* old = c.dc.SelectObject(&e->m_fontLabel);
    const double room = c.dc.GetTextExtent("000").cx;
    c.dc.SelectObject(old);
    // Choose the decades so that 9 to 10 is 0.75 of the room of one label.
    const double decades = 710 * std::log10(1.111) / (0.75 * room);
    const double lo = 10, hi = 10 * std::pow(10.0, decades);
    CPlotScaleLayout l;
    e->LayoutLogXAxis(&c.dc, lo, hi, &l);
    const std::vector<std::string> t = Texts(l, 0);
    for (const char* s : {"20", "40", "60", "80", "200", "400"})
        EXPECT_TRUE(Has(t, s)) << s;
    for (const char* s : {"30", "50", "70", "90", "300"})
        EXPECT_FALSE(Has(t, s)) << s;
    // Plenty of room (one decade over the plot): every multiple.
    e->LayoutLogXAxis(&c.dc, 20, 200, &l);
    for (const char* s : {"30", "50", "70", "90"})
        EXPECT_TRUE(Has(Texts(l, 0), s)) << s;
    EXPECT_EQ(Texts(l, 1), (std::vector<std::string>{"100"}));
}

TEST(PlotScales, CenterLabelRectKeepsTheTextInsideTheChart) {
    auto e = Engine(800, 600);
    Canvas c(10, 10);
    const int w = c.dc.GetTextExtent("20000").cx;
    CRect r = e->CenterLabelRect(&c.dc, "20000", CRect(790, 0, 810, 10), 800);
    EXPECT_EQ(r.left, 790 - (800 + w / 2 - 800));
    EXPECT_EQ(r.Width(), 20);
    r = e->CenterLabelRect(&c.dc, "1", CRect(400, 0, 420, 10), 800);
    EXPECT_EQ(r.left, 400);
}

TEST(PlotFrame, BackgroundsFrameGridAndLogo) {
    auto e = Engine(800, 600);
    e->m_view.m_xMin = 0;
    e->m_view.m_xMax = 100;
    e->m_view.m_yMin = -100;
    e->m_view.m_yMax = 0;
    e->m_xTitle = "Frequency";
    e->m_yTitle = "Level";
    Canvas c(800, 600);
    e->DrawFrame(&c.dc, 0, 0, 800, 600);
    SaveDCToFile(c.dc, (TestTmpDir() + "/plot_frame.png").c_str(), IMAGE_FORMAT_PNG);
    EXPECT_EQ(c.At(400, 300), RGB(240, 240, 240)) << "plot background";
    EXPECT_EQ(c.At(45, 200), RGB(255, 255, 255)) << "margin";
    EXPECT_EQ(c.At(90, 200), RGB(0, 0, 0)) << "frame";
    EXPECT_EQ(c.At(400, 10), RGB(0, 0, 0));
    // Major grid lines every 10 along x (71 pixels); between them the plot background.
    int grid = 0;
    for (int y = 20; y < 530; ++y)
        grid += c.At(90 + 355, y) != RGB(240, 240, 240);
    EXPECT_GT(grid, 100) << "a dotted grid line at x = 50";
    EXPECT_EQ(c.At(1, 599), RGB(0x8C, 0xA0, 0xD2)) << "logo edge in the bottom-left corner";
    EXPECT_EQ(e->m_frameNesting, 0);

    // Twice the logo width does not fit: no logo.
    Canvas narrow(96, 100);
    auto n = Engine(96, 100);
    n->m_leftMargin = 10;
    n->DrawFrame(&narrow.dc, 0, 0, 96, 100);
    EXPECT_NE(narrow.At(1, 99), RGB(0x8C, 0xA0, 0xD2));
    Canvas wide(97, 100);
    n->DrawFrame(&wide.dc, 0, 0, 97, 100);
    EXPECT_EQ(wide.At(1, 99), RGB(0x8C, 0xA0, 0xD2));
}

TEST(PlotFrame, HooksRunOnlyWithAnOwner) {
    struct Owned : CPlotEngine {
        int frames = 0;
        RECT got{};
        void OnFrameDrawn(CDC*, int l, int t, int r, int b) override {
            ++frames;
            got = RECT{l, t, r, b};
        }
    };
    auto e = std::make_unique<Owned>();
    Canvas c(300, 200);
    e->DrawFrame(&c.dc, 0, 0, 300, 200);
    EXPECT_EQ(e->frames, 0);
    e->m_owner = e.get();
    e->DrawFrame(&c.dc, 0, 0, 300, 200);
    EXPECT_EQ(e->frames, 1);
    EXPECT_EQ(e->got.right, 300);
}

// Ranges from settings files and dialogs: the frame draws, no loop runs away.
TEST(PlotFrame, DegenerateRangesDrawWithoutHanging) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x0, x1, y0, y1;
        int log;
    };
    const Case cases[] = {{5, 5, 3, 3, 0},
                          {0, 100, 0, 100, 1},
                          {-10, 10, -10, 10, 1},
                          {nan, 1, nan, 1, 0},
                          {0, inf, 0, inf, 0},
                          {0, inf, 0, inf, 1},
                          {1e-300, 1e300, 1e-300, 1e300, 1},
                          {100, 0, 100, 0, 0},
                          {0, 1e-12, 0, 1e-12, 0},
                          {1e15, 1e15 + 1, 1e15, 1e15 + 1, 0}};
    Canvas c(400, 300);
    for (const Case& k : cases) {
        auto e = Engine(400, 300);
        e->m_view.m_xMin = k.x0;
        e->m_view.m_xMax = k.x1;
        e->m_view.m_yMin = k.y0;
        e->m_view.m_yMax = k.y1;
        e->m_data.m_xLog = e->m_data.m_yLog = k.log;
        e->m_secondYAxis = 1;
        e->DrawFrame(&c.dc, 0, 0, 400, 300);
        e->m_xAxis.m_type = CPlotAxis::TIME_AXIS;
        e->DrawFrame(&c.dc, 0, 0, 400, 300);
    }
}
