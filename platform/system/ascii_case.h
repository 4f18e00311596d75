#pragma once
// Lower case of the ASCII letters only; every other byte, UTF-8 included, stays as it is. Names that
// compare without regard to case (registry keys and values, INI sections and keys, window classes,
// registered messages) are keyed this way.
#include <string>

inline std::string AsciiLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A null pointer counts as "".
inline std::string AsciiLower(const char* s) {
    return AsciiLower(std::string(s ? s : ""));
}
