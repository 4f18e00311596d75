#include "platform/framework/client_dc.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/image_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(WindowDc, ClientDcDrawsIntoTheWindowsBackingBitmap) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "dc", WS_OVERLAPPED, 0, 0, 120, 80, nullptr, nullptr));
    {
        CClientDC dc(&top);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        RECT r{10, 10, 30, 20};
        dc.FillSolidRect(&r, RGB(255, 0, 0));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    }
    HBITMAP surface = GetWindowSurface(top);
    ASSERT_NE(surface, nullptr);
    CImageFile img;
    ASSERT_TRUE(img.CreateFromHBITMAP(surface));
    EXPECT_EQ(img.GetWidth(), 120);
    EXPECT_EQ(img.GetPixelColor(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(img.GetPixelColor(40, 40), RGB(255, 255, 255));
    {
        CPaintDC paint(&top);
        EXPECT_EQ(paint.GetPixel(15, 15), RGB(255, 0, 0)) << "a paint DC sees the same pixels";
        EXPECT_EQ(paint.m_ps.rcPaint.right, 120);
    }
    top.DestroyWindow();
    EXPECT_EQ(GetWindowSurface(top.GetSafeHwnd()), nullptr);
}
