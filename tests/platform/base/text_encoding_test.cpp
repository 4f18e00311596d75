#include "platform/base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextEncodingTest, Utf8ToUtf16AndBackKeepsEveryCodePoint) {
    const std::string texts[] = {"Tahoma",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e",
                                 "\xE2\x82\xAC 5", "\xF0\x9F\x8E\xB5 note", ""};
    for (const std::string& s : texts) {
        const std::u16string u = Utf8ToUtf16(s);
        EXPECT_EQ(Utf16ToUtf8(u.data(), u.size()), s);
    }
    EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x8E\xB5").size(), 2u); // a surrogate pair
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82\xAC"), std::u16string(1, char16_t(0x20AC)));
}

TEST(TextEncodingTest, Utf8ToUtf16ReplacesBrokenSequences) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"a\xC3", u"a\uFFFD"}, // cut short at the end
        {"\xC3(", u"\uFFFD("}, // no continuation byte
        {"\xFF"
         "b",
         u"\uFFFD"
         "b"},                         // no lead byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong lead
        {"\xED\xA0\x80", u"\uFFFD"},   // an encoded surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
}
