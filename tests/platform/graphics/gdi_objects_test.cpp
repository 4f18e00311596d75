#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/gdi_api.h"

TEST(GdiObjectsTest, CreateFontWTakesAUtf16FaceName) {
    HFONT font = ::CreateFontW(-11, 0, 0, 0, 700, 1, 0, 0, 1, 0, 0, 0, 0, u"Gr\u00f6tesk");
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ASSERT_EQ(::GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, 1);
    EXPECT_STREQ(lf.lfFaceName, "Gr\xC3\xB6tesk");
    ::DeleteObject(font);
    HFONT none = ::CreateFontW(8, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, nullptr);
    ASSERT_NE(none, nullptr);
    ::DeleteObject(none);
}
