// DrawDib: a whole 32-bit DIB stretched into a rectangle; half-tone averages when the picture shrinks.
#include "platform/graphics/draw_dib.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/gdi_test_util.h"

namespace {

BITMAPINFOHEADER Header(int w, int h, int bits = 32) {
    BITMAPINFOHEADER b{};
    b.biSize = sizeof(b);
    b.biWidth = w;
    b.biHeight = h;
    b.biPlanes = 1;
    b.biBitCount = static_cast<WORD>(bits);
    b.biCompression = BI_RGB;
    return b;
}

} // namespace

TEST(DrawDib, HandlesOpenAndCloseOnce) {
    HDRAWDIB h = DrawDibOpen();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(DrawDibClose(h));
    EXPECT_FALSE(DrawDibClose(nullptr));
    Canvas c(4, 4);
    const BITMAPINFOHEADER b = Header(1, 1);
    const uint32_t px = 0;
    EXPECT_FALSE(DrawDibDraw(nullptr, c.dc, 0, 0, 4, 4, &b, &px, 0, 0, 1, 1, 0)) << "no handle, no drawing";
    EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
}

TEST(DrawDib, StretchesTheBottomUpPictureUprightIntoTheRectangle) {
    // 2 x 2, row 0 is the bottom line: red, green at the bottom; blue, white on top.
    const uint32_t px[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const BITMAPINFOHEADER b = Header(2, 2);
    HDRAWDIB h = DrawDibOpen();
    Canvas c(20, 20, RGB(0, 0, 0));
    ASSERT_TRUE(DrawDibDraw(h, c.dc, 2, 4, 8, 6, &b, px, 0, 0, 2, 2, 0));
    EXPECT_EQ(c.At(2, 9), RGB(255, 0, 0)) << "bottom-left";
    EXPECT_EQ(c.At(9, 9), RGB(0, 255, 0)) << "bottom-right";
    EXPECT_EQ(c.At(2, 4), RGB(0, 0, 255)) << "top-left";
    EXPECT_EQ(c.At(9, 4), RGB(255, 255, 255));
    EXPECT_EQ(c.At(10, 9), RGB(0, 0, 0)) << "nothing outside the rectangle";
    EXPECT_EQ(c.At(2, 10), RGB(0, 0, 0));
    EXPECT_EQ(c.At(1, 4), RGB(0, 0, 0));
    const BITMAPINFOHEADER eight = Header(2, 2, 8);
    EXPECT_FALSE(DrawDibDraw(h, c.dc, 0, 0, 2, 2, &eight, px, 0, 0, 2, 2, 0))
        << "palette formats are refused";
    DrawDibClose(h);
}

TEST(DrawDib, HalftoneAveragesTheLinesAPictureLosesWhenItShrinks) {
    // 8 columns alternating black and white, drawn into 2 pixels.
    std::vector<uint32_t> px(8 * 2);
    for (int i = 0; i < 16; ++i)
        px[static_cast<size_t>(i)] = (i % 2) ? 0xFFFFFF : 0x000000;
    const BITMAPINFOHEADER b = Header(8, 2);
    HDRAWDIB h = DrawDibOpen();
    Canvas plain(2, 1), half(2, 1);
    ASSERT_TRUE(DrawDibDraw(h, plain.dc, 0, 0, 2, 1, &b, px.data(), 0, 0, 8, 2, 0));
    ASSERT_TRUE(DrawDibDraw(h, half.dc, 0, 0, 2, 1, &b, px.data(), 0, 0, 8, 2, DDF_HALFTONE));
    EXPECT_EQ(plain.At(0, 0), RGB(0, 0, 0)) << "a plain stretch picks one column";
    EXPECT_EQ(half.At(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(half.At(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(GetStretchBltMode(half.dc), BLACKONWHITE) << "the DC's own stretch mode comes back";
    // Growing with half-tone still copies whole pixels.
    Canvas big(16, 4);
    ASSERT_TRUE(DrawDibDraw(h, big.dc, 0, 0, 16, 4, &b, px.data(), 0, 0, 8, 2, DDF_HALFTONE));
    EXPECT_EQ(big.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(big.At(2, 0), RGB(255, 255, 255));
    DrawDibClose(h);
}
