#include "platform/graphics/screen_density.h"

#include <gtest/gtest.h>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"

TEST(ScreenDensity, SetDensityIsWhatDeviceContextsAnswer) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetScreenPixelsPerInch(), 96);
    EXPECT_EQ(SetScreenPixelsPerInch(120), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    // The screen keeps its physical size in millimetres: 1920 pixels at 120 dpi.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), 406);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(SetScreenPixelsPerInch(0), 120); // no density: the default
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    DeleteDC(dc);
}
