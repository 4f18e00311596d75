#pragma once
// Text read from older files may be Windows-1252 rather than UTF-8; these turn it into UTF-8.
#include <cstddef>
#include <string>

bool IsValidUtf8(const char* s, size_t n);
inline bool IsValidUtf8(const std::string& s) {
    return IsValidUtf8(s.data(), s.size());
}
// Every byte taken as Windows-1252 (bytes it leaves undefined map to the same code points, as Latin-1).
std::string Windows1252ToUtf8(const std::string& s);
// The text unchanged when it is valid UTF-8, else converted from Windows-1252.
std::string LegacyTextToUtf8(const std::string& s);
// UTF-16 little-endian code units to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* s, size_t n);
// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(const std::string& s);
void AppendUtf8(std::string& out, unsigned long codePoint);
