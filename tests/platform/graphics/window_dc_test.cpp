// The screen's device context: a desktop-sized picture in screen coordinates.
#include "platform/graphics/window_dc.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/dc.h"
#include "platform/graphics/pen.h"

namespace {

std::vector<COLORREF> Pixels(HDC dc, const RECT& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            v.push_back(GetPixel(dc, x, y));
    return v;
}

} // namespace

TEST(ScreenDC, DisplayIsTheDesktopAndNotXorTwiceRestoresIt) {
    CDC screen;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    BITMAP bm{};
    ASSERT_TRUE(GetObject(GetScreenSurface(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(bm.bmHeight, GetSystemMetrics(SM_CYSCREEN));

    // Something on the screen first, so that the band crosses more than one colour.
    const RECT area{1500, 900, 1700, 1000};
    CBrush red(RGB(200, 10, 10));
    screen.FillRect(CRect(1550, 920, 1600, 980), &red);
    const std::vector<COLORREF> before = Pixels(screen, area);

    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = screen.SelectObject(&pen);
    screen.SelectStockObject(NULL_BRUSH);
    const int rop = screen.SetROP2(R2_NOTXORPEN);
    screen.Rectangle(1520, 910, 1680, 990);
    EXPECT_NE(Pixels(screen, area), before); // the band shows
    screen.Rectangle(1520, 910, 1680, 990);
    EXPECT_EQ(Pixels(screen, area), before); // drawn again it is gone
    screen.SetROP2(rop);
    screen.SelectObject(old);

    // Another screen DC sees the same picture.
    HDC other = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetPixel(other, 1560, 930), RGB(200, 10, 10));
    DeleteDC(other);
    EXPECT_EQ(CreateDC("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
}
