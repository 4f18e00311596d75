#include "pdf_report/win1252.h"

#include <gtest/gtest.h>

TEST(Utf8ToWin1252, MapsTheCodePage) {
    struct Case {
        const char* in;
        const char* want;
    };
    const Case cases[] = {
        {"plain ASCII 123", "plain ASCII 123"},
        {"ä ö ü ß Ä Ö Ü", "\xE4 \xF6 \xFC \xDF \xC4 \xD6 \xDC"},
        {"µs m² m³ 21 °C ½ ×", "\xB5s m\xB2 m\xB3 21 \xB0\x43 \xBD \xD7"},
        // The block 0x80..0x9F of the code page
        {"€ – — „“ ‘’ … ™ Š Ž œ Ÿ", "\x80 \x96 \x97 \x84\x93 \x91\x92 \x85 \x99 \x8A \x8E \x9C \x9F"},
        // Outside the code page
        {"Ω α 中 😀", "? ? ? ?"},
        // Bytes of an older Windows-1252 file are kept as they are
        {"Gr\xF6\xDF"
         "e",
         "Gr\xF6\xDF"
         "e"},
        {"a\xC3", "a\xC3"},               // sequence cut short at the end
        {"\xE2\x82", "\xE2\x82"},         // two of three bytes
        {"\xC0\xAF", "\xC0\xAF"},         // overlong form
        {"\xED\xA0\x80", "\xED\xA0\x80"}, // surrogate
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWin1252(c.in), c.want) << c.in;
    EXPECT_EQ(Utf8ToWin1252(nullptr), "");
}

TEST(Utf8ToWin1252, CountsAndCutsByCharacter) {
    EXPECT_EQ(Utf8CharCount("Größe"), 5);
    EXPECT_EQ(Utf8CharCount("Gr\xF6\xDF"
                            "e"),
              5);
    EXPECT_EQ(Utf8CharCount("€😀"), 2);
    EXPECT_EQ(Utf8PrefixBytes("Größe", 3), 4);
    EXPECT_EQ(Utf8PrefixBytes("Größe", 99), 7);
    EXPECT_EQ(Utf8PrefixBytes("€€", 1), 3);
    EXPECT_EQ(Utf8PrefixBytes("ab", 0), 0);
}
