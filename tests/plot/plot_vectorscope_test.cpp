// The vectorscope: rotation, trail colours and slots, logo, and settings from documents.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/graphics/image_file.h"
#include "plot/plot_engine.h"
#include "settings/vectorscope_settings.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

const COLORREF kBack = RGB(0, 0, 0);

// Pixels of the trace colour (or a faded one) that are not the grid's.
int Count(const Canvas& c, COLORREF colour) {
    return c.Count(colour);
}

} // namespace

TEST(Vectorscope, RotationModesThroughTheEngine) {
    // Equal first and second values: mode 0 puts them on the 45-degree diagonal, mode 1 turns them
    // onto the vertical axis, mode 2 onto the horizontal one.
    struct Case {
        int mode;
        int dx, dy; // direction of the trace from the centre for positive values
    };
    const Case cases[] = {{0, 1, -1}, {1, 0, -1}, {2, 1, 0}};
    for (const Case& cs : cases) {
        std::vector<float> base(2 * 41);
        for (int i = 0; i < 41; ++i)
            base[static_cast<size_t>(i)] = base[static_cast<size_t>(41 + i)] = (i - 20) / 40.0f;
        CVectorscope_settings s;
        s.active = 1;
        s.rotation = cs.mode;
        s.style = 1;
        s.historyDepth = 0;
        CPlotEngine e;
        e.m_channelCount = 2;
        e.m_vectorscopeSettings = &s;
        e.m_vectorscopeData = base.data();
        e.m_data.m_pointCount = 41;
        e.m_colors.SetColor(0, kBack);
        e.PrepareCurves();
        // Plot 90,10 .. 310,230; shrunk by 5: 95 .. 305 and 15 .. 225, centre (200, 120), half 105.
        Canvas c(310, 290);
        e.Draw(&c.dc, 0, 0, 310, 290);
        const COLORREF green = RGB(0, 255, 0);
        const int cx = 200, cy = 120;
        for (int t : {10, 30, 50}) {
            const int x = cx + cs.dx * t, y = cy + cs.dy * t;
            EXPECT_GT(c.Count(green, RECT{x - 1, y - 1, x + 2, y + 2}), 0) << "mode " << cs.mode << " t " << t;
        }
        // Nothing of the trace off its line.
        const int x = cx + cs.dy * 30, y = cy - cs.dx * 30; // perpendicular
        EXPECT_EQ(c.Count(green, RECT{x - 2, y - 2, x + 3, y + 3}), 0) << "mode " << cs.mode;
        EXPECT_EQ(e.m_drawCount, 1);
    }
}

TEST(Vectorscope, TrailColoursHalveWithTruncation) {
    CPlotVectorscope v;
    v.m_traceColor = RGB(255, 201, 3);
    v.m_fade = 0.5;
    EXPECT_EQ(v.TrailColor(0), RGB(255, 201, 3));
    EXPECT_EQ(v.TrailColor(1), RGB(127, 100, 1));
    EXPECT_EQ(v.TrailColor(2), RGB(63, 50, 0));
    v.m_fade = 3.0; // from a document: limited, no wrapping bytes
    EXPECT_EQ(v.TrailColor(1), RGB(255, 201, 3));
    v.m_fade = std::nan("");
    EXPECT_EQ(v.TrailColor(1), RGB(0, 0, 0));
}

TEST(Vectorscope, TrailSlotsFadeAndALargerPointCountClearsThem) {
    CPlotVectorscope v;
    v.m_fade = 0.5;
    v.m_trailLength = 2;
    v.m_background = kBack;
    // Short vertical strokes at x = +0.5 and -0.5 through the centre line.
    std::vector<float> a(10, 0.5f), zero(10), b(10, -0.5f);
    for (int i = 0; i < 10; ++i)
        zero[static_cast<size_t>(i)] = (i - 5) * 0.02f;
    Canvas c1(200, 200, RGB(9, 9, 9));
    v.Draw(&c1.dc, 0, 0, 200, 200, a.data(), zero.data(), 10);
    EXPECT_EQ(c1.Count(RGB(9, 9, 9)), 0) << "the whole rectangle is filled";
    EXPECT_EQ(Count(c1, RGB(0, 127, 0)) + Count(c1, RGB(0, 63, 0)), 0) << "no trail yet, none at the origin";
    Canvas c2(200, 200);
    v.Draw(&c2.dc, 0, 0, 200, 200, b.data(), zero.data(), 10);
    // The first trace (x = 0.5 of the half width 95 at the centre 100) is now in the trail.
    const int xa = 100 + 47, xb = 100 - 47; // half width 95
    EXPECT_EQ(c2.At(xb, 100), RGB(0, 255, 0));
    const COLORREF old = c2.At(xa, 100);
    EXPECT_TRUE(old == RGB(0, 127, 0) || old == RGB(0, 63, 0)) << std::hex << old;
    Canvas c3(200, 200);
    v.Draw(&c3.dc, 0, 0, 200, 200, a.data(), zero.data(), 10);
    EXPECT_NE(c3.At(xb, 100), RGB(0, 255, 0));
    EXPECT_NE(c3.At(xb, 100), kBack) << "the second trace faded";
    SaveDCToFile(c3.dc, (TestTmpDir() + "/vectorscope_trail.png").c_str(), IMAGE_FORMAT_PNG);
    // More points than the slots hold: the trail starts empty again.
    std::vector<float> more(20, -0.5f), zeros(20);
    for (int i = 0; i < 20; ++i)
        zeros[static_cast<size_t>(i)] = (i - 10) * 0.01f;
    Canvas c4(200, 200);
    v.Draw(&c4.dc, 0, 0, 200, 200, more.data(), zeros.data(), 20);
    EXPECT_EQ(c4.At(xa, 100), kBack);
    EXPECT_EQ(c4.At(xb, 100), RGB(0, 255, 0));
}

TEST(Vectorscope, TrailLengthsFromDocuments) {
    for (int length : {0, -5, 1000, 256}) {
        CPlotVectorscope v;
        v.m_trailLength = length;
        v.m_fade = 0.9;
        std::vector<float> a(8);
        for (int i = 0; i < 8; ++i)
            a[static_cast<size_t>(i)] = i * 0.1f;
        for (int i = 0; i < 3; ++i) {
            Canvas c(120, 120);
            v.Draw(&c.dc, 0, 0, 120, 120, a.data(), nullptr, 8);
            EXPECT_GT(c.Count(RGB(0, 255, 0)), 0) << "length " << length;
        }
        EXPECT_EQ(v.m_allocatedTrail, std::clamp(length, 0, 256));
        EXPECT_GE(v.m_readIndex, 0);
        EXPECT_LT(v.m_readIndex, std::max(1, std::clamp(length, 0, 256)));
    }
}

TEST(Vectorscope, LogoOnlyInARectangleMoreThanTwiceItsWidth) {
    for (int width : {96, 97, 300}) {
        CPlotVectorscope v;
        v.m_background = kBack;
        Canvas c(width, 120);
        v.Draw(&c.dc, 0, 0, width, 120, nullptr, nullptr, 0);
        // The logo's light edge at its top-left pixel, bottom-left corner of the rectangle.
        const bool logo = c.At(0, 100) == RGB(0xD2, 0xA0, 0x8C) || c.At(0, 100) == RGB(0x8C, 0xA0, 0xD2);
        EXPECT_EQ(logo, width > 96) << width;
    }
}
