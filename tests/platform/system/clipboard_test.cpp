#include <gtest/gtest.h>
#include <thread>

#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/clipboard.h"

TEST(Clipboard, OneOpenerAtATimeAndTextOnlyWhileOpen) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(QvxSetClipboardText("abc"));
    BOOL otherOpened = TRUE;
    std::thread([&] { otherOpened = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(otherOpened);
    EXPECT_TRUE(CloseClipboard());
    std::string text;
    EXPECT_FALSE(QvxGetClipboardText(&text)); // not open
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    std::thread([&] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_TRUE(QvxGetClipboardText(&text));
        CloseClipboard();
    }).join();
    EXPECT_EQ(text, "abc");
}

TEST(Clipboard, EmptyingAlsoTakesThePictureAway) {
    HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
    ASSERT_NE(bmp, nullptr);
    ASSERT_TRUE(SetClipboardBitmap(bmp));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    QvxSetClipboardText("text only");
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    DeleteObject(bmp);
}
