/*
 * Checks the program icon in two ways: its pixels when drawn on a canvas, and its painting in the
 * middle of a window that is minimised. LoadProgramIcon must hand out the same handle on each
 * call.
 */
#include "dialogs/program_icon.h"

#include <gtest/gtest.h>

#include "platform/graphics/icon_resources.h"
#include "platform/system/messages.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/icon_pixels.h"

TEST(ProgramIcon, IsIcon11OfThirtyTwoPixelsWithTransparentCorners) {
    HICON icon = LoadProgramIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PROGRAM)), icon);
    EXPECT_EQ(LoadProgramIcon(), icon);
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconSize(icon, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    // The background is a green that the tested icon colours do not use, so a corner that is still
    // green after drawing was left transparent.
    Canvas c(32, 32, RGB(0, 255, 0));
    ASSERT_TRUE(c.dc.DrawIcon(0, 0, icon));
    for (POINT corner : {POINT{0, 0}, POINT{31, 0}, POINT{0, 31}, POINT{31, 31}})
        EXPECT_EQ(c.At(corner.x, corner.y), RGB(0, 255, 0)) << corner.x << "," << corner.y;
    EXPECT_EQ(c.At(16, 16), RGB(0x1F, 0x4E, 0x8C)); // the disc
    EXPECT_EQ(c.At(16, 21), RGB(200, 50, 50));      // the band
    EXPECT_EQ(c.At(15, 9), RGB(240, 240, 220));     // the curve's flat top
}

TEST(ProgramIcon, IsPaintedCentredOnlyWhileTheWindowIsMinimised) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "icon", WS_OVERLAPPED, 0, 0, 101, 80, nullptr, nullptr));
    HICON icon = LoadProgramIcon();
    w.ShowWindow(SW_SHOW);
    EXPECT_FALSE(PaintIconWhileMinimised(w, icon));
    EXPECT_FALSE(WindowShowsIconCentred(w, icon));
    w.ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(w.IsIconic());
    EXPECT_TRUE(PaintIconWhileMinimised(w, icon));
    CRect client;
    w.GetClientRect(&client);
    // The icon is 32 pixels wide, and taking off 31 rounds an odd remainder up: a client width of
    // 101 would place it at 35, where (101 - 32) / 2 gives 34.
    EXPECT_TRUE(WindowShowsIconAt(w, icon, (client.Width() - 31) / 2, (client.Height() - 31) / 2));
    EXPECT_FALSE(WindowShowsIconAt(w, icon, 0, 0));
    w.DestroyWindow();
}
