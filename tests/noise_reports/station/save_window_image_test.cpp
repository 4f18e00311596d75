/*
 * Checks the pictures SaveWindowImage writes by painting bare windows in known colours, saving
 * them as PNG into a temporary folder and reading sizes and pixels back through CImageFile. A null
 * window stands for the desktop, a handle for one window. The colours are put straight on the
 * client area, so a window has to be painted before the save that is to show it.
 */
#include "noise_reports/station/save_window_image.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/framework/client_dc.h"
#include "platform/framework/wnd.h"
#include "platform/graphics/image_file.h"
#include "tests/support/temp_dir.h"

namespace {

void Paint(CWnd& w, COLORREF colour) {
    CClientDC dc(&w);
    CRect r;
    w.GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
}

} // namespace

TEST(SaveWindowImage, TheDesktopShowsTheVisibleWindowsAtTheirPlacesTheTopmostOverTheOthers) {
    TempDir dir;
    CWnd lower, upper, hidden;
    ASSERT_TRUE(lower.CreateEx(0, nullptr, "lower", WS_OVERLAPPED, 50, 40, 100, 60, nullptr, nullptr));
    ASSERT_TRUE(upper.CreateEx(0, nullptr, "upper", WS_OVERLAPPED, 120, 70, 80, 50, nullptr, nullptr));
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, "hidden", WS_OVERLAPPED, 10, 10, 30, 30, nullptr, nullptr));
    lower.ShowWindow(SW_SHOW);
    upper.ShowWindow(SW_SHOW);
    Paint(lower, RGB(255, 0, 0));
    Paint(upper, RGB(0, 0, 255));
    Paint(hidden, RGB(0, 255, 0));
    const std::string path = dir.file("screenshot.png");
    SaveWindowImage(nullptr, path.c_str(), IMAGE_FORMAT_PNG);
    CImageFile picture;
    ASSERT_TRUE(picture.Load(path.c_str()));
    EXPECT_EQ(picture.GetWidth(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(picture.GetHeight(), GetSystemMetrics(SM_CYSCREEN));
    // The lower window spans x 50 to 149 and y 40 to 99, the upper one x 120 to 199 and y 70 to
    // 119. So (60, 50) lies in the lower window alone, while (130, 80) lies in both.
    EXPECT_EQ(picture.GetPixelColor(60, 50), RGB(255, 0, 0));
    EXPECT_EQ(picture.GetPixelColor(130, 80), RGB(0, 0, 255)); // both cover it: the upper one shows
    EXPECT_NE(picture.GetPixelColor(20, 20), RGB(0, 255, 0));  // not shown, not drawn

    // One window: its client area only, and it becomes topmost.
    SaveWindowImage(lower.GetSafeHwnd(), dir.file("lower.png").c_str(), IMAGE_FORMAT_PNG);
    CImageFile one;
    ASSERT_TRUE(one.Load(dir.file("lower.png").c_str()));
    EXPECT_EQ(one.GetWidth(), 100);
    EXPECT_EQ(one.GetHeight(), 60);
    // The last pixel of the 100 x 60 area. On the screen it is (149, 99), a place the upper window
    // covered in the desktop picture, so red here means that the other window is not in this one.
    EXPECT_EQ(one.GetPixelColor(99, 59), RGB(255, 0, 0));
    EXPECT_TRUE(GetWindowLongPtr(lower.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    lower.DestroyWindow();
    upper.DestroyWindow();
    hidden.DestroyWindow();
}

TEST(SaveWindowImage, AWindowOffTheScreenIsClippedAndOneOfNoSizeSavesNothing) {
    TempDir dir;
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "off", WS_OVERLAPPED, -30, -20, 100, 60, nullptr, nullptr));
    w.ShowWindow(SW_SHOW);
    Paint(w, RGB(255, 0, 0));
    {
        CClientDC dc(&w);
        dc.SetPixel(30, 20, RGB(0, 0, 255)); // the first pixel on the screen
    }
    SaveWindowImage(w.GetSafeHwnd(), dir.file("off.png").c_str(), IMAGE_FORMAT_PNG);
    CImageFile picture;
    ASSERT_TRUE(picture.Load(dir.file("off.png").c_str()));
    // The window starts at (-30, -20), so 100 - 30 = 70 columns and 60 - 20 = 40 rows remain on
    // the screen.
    EXPECT_EQ(picture.GetWidth(), 70);
    EXPECT_EQ(picture.GetHeight(), 40);
    EXPECT_EQ(picture.GetPixelColor(0, 0), RGB(0, 0, 255));
    w.MoveWindow(-200, 0, 100, 60, FALSE); // wholly left of the screen
    SaveWindowImage(w.GetSafeHwnd(), dir.file("none.png").c_str(), IMAGE_FORMAT_PNG);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.png")));
    w.DestroyWindow();
}
