// Bitmap resources: pictures registered by id and loaded as bitmaps.
#include "platform/graphics/bitmap_resources.h"

#include <gtest/gtest.h>

#include "tests/support/gdi_test_util.h"

TEST(BitmapResources, LoadMakesABitmapOfTheRegisteredPicture) {
    CBitmap none;
    EXPECT_FALSE(none.LoadBitmap(61234));
    const uint32_t px[6] = {0xFF0000, 0x00FF00, 0x0000FF,
                            0x000000, 0xFFFFFF, 0x808080}; // 3 x 2, top row first
    RegisterBitmapResource(61234, 3, 2, px);
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(61234));
    BITMAP bm{};
    b.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&b);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(mem.GetPixel(2, 0), RGB(0, 0, 255));
    EXPECT_EQ(mem.GetPixel(1, 1), RGB(255, 255, 255));
    // Each load is a bitmap of its own: drawing into one leaves the registered picture as it is.
    mem.SetPixel(0, 0, RGB(1, 2, 3));
    mem.SelectObject(old);
    CBitmap again;
    ASSERT_TRUE(again.LoadBitmap(61234));
    old = mem.SelectObject(&again);
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(255, 0, 0));
    mem.SelectObject(old);
    RegisterBitmapResource(61235, 0, 2, px); // an empty picture is not registered
    CBitmap empty;
    EXPECT_FALSE(empty.LoadBitmap(61235));
}
