// Icon resources: registered by id, loaded as one shared handle, painted with their transparent part.
#include "platform/graphics/icon_resources.h"

#include <gtest/gtest.h>

#include "tests/support/gdi_test_util.h"

namespace {

constexpr uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, K = 0xFF000000u, T = 0x00FFFFFFu;

// 4 x 3, top row first; T is transparent (its colour bits must not show).
const uint32_t kPicture[12] = {R, T, G, T, //
                               T, B, T, K, //
                               R, R, T, G};

} // namespace

TEST(IconResources, LoadGivesOneSharedHandlePerRegisteredId) {
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(61301)), nullptr);
    RegisterIconResource(61301, 4, 3, kPicture);
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(61301));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(61301)), icon);
    int w = 0, h = 0;
    ASSERT_TRUE(GetIconSize(icon, &w, &h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(LoadIcon(nullptr, "61301"), nullptr); // named icons do not exist
    RegisterIconResource(61302, 0, 3, kPicture);    // an empty picture is not registered
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(61302)), nullptr);
    EXPECT_FALSE(GetIconSize(reinterpret_cast<HICON>(&w), &w, &h));
}

TEST(IconResources, DrawPaintsTheOpaquePixelsAndKeepsTheBackgroundUnderTheTransparentOnes) {
    RegisterIconResource(61303, 4, 3, kPicture);
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(61303));
    Canvas c(20, 20, RGB(10, 20, 30));
    ASSERT_TRUE(c.dc.DrawIcon(5, 6, icon));
    EXPECT_EQ(c.At(5, 6), RGB(255, 0, 0));
    EXPECT_EQ(c.At(6, 6), RGB(10, 20, 30)); // transparent
    EXPECT_EQ(c.At(7, 6), RGB(0, 255, 0));
    EXPECT_EQ(c.At(6, 7), RGB(0, 0, 255));
    EXPECT_EQ(c.At(8, 7), RGB(0, 0, 0)); // opaque black is painted, not taken for transparent
    EXPECT_EQ(c.At(6, 8), RGB(255, 0, 0));
    EXPECT_EQ(c.At(7, 8), RGB(10, 20, 30));
    EXPECT_EQ(c.Ink(RGB(10, 20, 30)).left, 5);
    EXPECT_EQ(c.Ink(RGB(10, 20, 30)).right, 9);
    EXPECT_EQ(c.Ink(RGB(10, 20, 30)).bottom, 9);
    // Logical units: the viewport origin moves the icon; the edge of the DC clips it.
    Canvas moved(20, 20, RGB(255, 255, 255));
    moved.dc.SetViewportOrg(10, 0);
    ASSERT_TRUE(moved.dc.DrawIcon(-12, 17, icon));
    moved.dc.SetViewportOrg(0, 0);
    EXPECT_EQ(moved.At(0, 17), RGB(0, 255, 0));
    EXPECT_EQ(moved.At(1, 18), RGB(0, 0, 0));
    EXPECT_EQ(moved.At(0, 19), RGB(255, 255, 255));
}

TEST(IconResources, DrawRefusesAnUnknownIconOrNoDc) {
    RegisterIconResource(61304, 4, 3, kPicture);
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(61304));
    Canvas c(8, 8);
    int notAnIcon = 0;
    EXPECT_FALSE(c.dc.DrawIcon(0, 0, nullptr));
    EXPECT_FALSE(c.dc.DrawIcon(0, 0, reinterpret_cast<HICON>(&notAnIcon)));
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
    EXPECT_EQ(c.Count(RGB(255, 255, 255)), 64);
}
