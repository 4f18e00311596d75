#include "common/clipboard_text.h"
#include "platform/system/clipboard.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

TEST(Clipboard, TextRoundTripsAndEmptyTextIsText) {
    SetClipboardText("Leq 63.2 dB\r\nLAF 70.1");
    EXPECT_EQ(GetClipboardText(), "Leq 63.2 dB\r\nLAF 70.1");
    SetClipboardTextSz("");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(GetClipboardText(), "");
    SetClipboardTextSz(nullptr);
    EXPECT_EQ(GetClipboardText(), "");
}

TEST(Clipboard, BusyClipboardChangesNothing) {
    SetClipboardText("before");
    ASSERT_TRUE(OpenClipboard(nullptr));
    std::thread([] {
        SetClipboardText("other");
        EXPECT_EQ(GetClipboardText(), "");
    }).join();
    CloseClipboard();
    EXPECT_EQ(GetClipboardText(), "before");
}
