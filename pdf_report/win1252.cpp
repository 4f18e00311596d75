#include "pdf_report/win1252.h"

#include <cstdint>

namespace {

// Length of the valid UTF-8 sequence at s and its code point; 0 when the bytes are not valid UTF-8.
int DecodeUtf8(const unsigned char* s, uint32_t& cp) {
    unsigned char c = s[0];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    int n;
    uint32_t min;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) // also stops at the terminating zero
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// The code points of the 0x80..0x9F block of Windows-1252; 0 where the code page has no character.
const uint16_t kHighBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToWin1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighBlock[i] != 0 && kHighBlock[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Utf8ToWin1252(const char* text) {
    std::string out;
    if (!text)
        return out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t cp;
        int n = DecodeUtf8(s, cp);
        if (n == 0) {
            out += static_cast<char>(*s);
            ++s;
        } else {
            out += ToWin1252(cp);
            s += n;
        }
    }
    return out;
}

int Utf8PrefixBytes(const char* text, int maxChars) {
    if (!text)
        return 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = s;
    for (int count = 0; *p && count < maxChars; ++count) {
        uint32_t cp;
        int n = DecodeUtf8(p, cp);
        p += n == 0 ? 1 : n;
    }
    return static_cast<int>(p - s);
}

int Utf8CharCount(const char* text) {
    if (!text)
        return 0;
    int count = 0;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t cp;
        int n = DecodeUtf8(s, cp);
        s += n == 0 ? 1 : n;
        ++count;
    }
    return count;
}
