// Raster pictures: a bottom-up 32-bit pixel buffer drawn onto a DC through the DrawDib handle.
#include "plot/styles/raster_image.h"

#include <gtest/gtest.h>

#include <climits>

#include "plot/styles/draw_dib.h"
#include "tests/support/gdi_test_util.h"

TEST(RasterImage, CreateHoldsItsPixelsAndRowZeroIsTheBottomLine) {
    CRasterImage img;
    ASSERT_EQ(img.Create(3, 2), 1);
    EXPECT_EQ(img.m_width, 3);
    EXPECT_EQ(img.m_height, 2);
    EXPECT_EQ(img.m_info.bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(img.m_info.bmiHeader.biHeight, 2);
    EXPECT_EQ(sizeof(img.m_info), 44u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            img.SetPixel(c, r, 0x000000);
    img.SetPixel(0, 0, 0xFF0000); // red in the pixel order 0x00RRGGBB
    img.SetPixel(2, 1, 0x0000FF);
    EXPECT_EQ(img.m_pixels[0], 0xFF0000u);
    EXPECT_EQ(img.m_pixels[5], 0x0000FFu);

    CDrawDib dd;
    ASSERT_NE(dd.Open(), nullptr);
    Canvas c(30, 20);
    dd.Draw(img, c.dc, 0, 0, 30, 20, DDF_HALFTONE);
    EXPECT_EQ(c.At(0, 19), RGB(255, 0, 0)) << "bottom-left pixel of the picture";
    EXPECT_EQ(c.At(29, 0), RGB(0, 0, 255)) << "top-right";
    EXPECT_EQ(c.At(15, 5), RGB(0, 0, 0));
    EXPECT_EQ(dd.Close(), 1);
    EXPECT_EQ(dd.m_handle, nullptr);
}

TEST(RasterImage, CreateAgainFreesTheOldBitmapAndFailuresLeaveAnEmptyImage) {
    CRasterImage img;
    ASSERT_EQ(img.Create(4, 4), 1);
    HBITMAP first = img.m_bitmap;
    ASSERT_EQ(img.Create(5, 6), 1);
    // Two live objects never share a handle: a new bitmap at the old address means the old one is gone.
    EXPECT_TRUE(img.m_bitmap == first || GetObjectType(first) == 0u) << "the first DIB section is deleted";
    EXPECT_EQ(img.m_width, 5);
    for (auto size : {std::pair<int, int>{0, 5}, {-1, 3}, {INT_MAX, 2}, {70000, 70000}}) {
        EXPECT_EQ(img.Create(size.first, size.second), 0);
        EXPECT_EQ(img.m_width, 0);
        EXPECT_EQ(img.m_height, 0);
        EXPECT_EQ(img.m_pixels, nullptr);
        EXPECT_EQ(img.m_bitmap, nullptr);
    }
    CDrawDib dd;
    dd.Open();
    Canvas c(4, 4);
    dd.Draw(img, c.dc, 0, 0, 4, 4, 0); // nothing to draw
    EXPECT_EQ(c.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(img.Free(), 1);
    dd.Close();
}

TEST(DrawDibHandle, CloseWithoutAnOpenHandleReturnsZero) {
    CDrawDib dd;
    EXPECT_EQ(dd.Close(), 0);
    dd.Open();
    EXPECT_EQ(dd.Close(), 1);
    EXPECT_EQ(dd.Close(), 0);
}
