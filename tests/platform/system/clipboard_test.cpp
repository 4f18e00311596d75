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

TEST(Clipboard, SetClipboardDataTakesTheBitmapOnlyFromTheOpener) {
    HBITMAP bmp = CreateBitmap(3, 2, 1, 32, nullptr);
    ASSERT_NE(bmp, nullptr);
    // Not opened: refused, the caller keeps the bitmap.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), nullptr);
    EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, bmp), nullptr);
    EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bmp), bmp);
    EXPECT_TRUE(CloseClipboard());
    // The clipboard owns it now: the handle is gone, the picture is there.
    EXPECT_EQ(GetObjectType(bmp), 0u);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HBITMAP copy = GetClipboardBitmap();
    BITMAP bm{};
    ASSERT_NE(GetObject(copy, sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    DeleteObject(copy);
}

namespace {
int g_published = 0;
std::string g_seenText;
void Publish() {
    ++g_published;
    // The publisher reads the content back through the clipboard itself.
    ASSERT_TRUE(OpenClipboard(nullptr));
    QvxGetClipboardText(&g_seenText);
    CloseClipboard();
}
} // namespace

TEST(Clipboard, ThePublisherHearsOfEveryClosingWithANewContentOnly) {
    g_published = 0;
    QvxSetClipboardPublisher(&Publish);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    QvxSetClipboardText("3.5 s");
    EXPECT_EQ(g_published, 0); // not while it is open
    CloseClipboard();
    EXPECT_EQ(g_published, 1); // its own reading closes without a change: no second call
    EXPECT_EQ(g_seenText, "3.5 s");
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    EXPECT_EQ(g_published, 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(g_published, 2);
    QvxSetClipboardPublisher(nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    QvxSetClipboardText("x");
    CloseClipboard();
    EXPECT_EQ(g_published, 2);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}
