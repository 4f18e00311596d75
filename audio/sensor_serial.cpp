#include "audio/sensor_serial.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxDigits = 9; // every such number fits an int

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal integer at pos after blanks, with an optional sign and at most kMaxDigits digits; pos moves
// past it. False when no digit follows or the number is longer.
bool ReadInt(const std::string& s, size_t& pos, int& value) {
    size_t i = pos;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int digits = 0;
    long long v = 0;
    while (i < s.size() && IsDigit(s[i])) {
        if (++digits > kMaxDigits)
            return false;
        v = v * 10 + (s[i++] - '0');
    }
    if (digits == 0)
        return false;
    value = static_cast<int>(negative ? -v : v);
    pos = i;
    return true;
}

// A finite decimal number at pos after blanks; pos moves past it.
bool ReadDouble(const std::string& s, size_t& pos, double& value) {
    size_t i = pos;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    // Only plain decimal forms: a sign, digits, one point, an exponent.
    size_t j = i;
    if (j < s.size() && (s[j] == '-' || s[j] == '+'))
        ++j;
    size_t mantissa = 0;
    while (j < s.size() && (IsDigit(s[j]) || (s[j] == '.'))) {
        mantissa += IsDigit(s[j]) ? 1 : 0;
        ++j;
    }
    if (mantissa == 0)
        return false;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '-' || s[k] == '+'))
            ++k;
        if (k < s.size() && IsDigit(s[k])) {
            while (k < s.size() && IsDigit(s[k]))
                ++k;
            j = k;
        }
    }
    const std::string number = s.substr(i, j - i);
    char* end = nullptr;
    const double v = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !std::isfinite(v))
        return false;
    pos = i + static_cast<size_t>(end - number.c_str());
    value = v;
    return true;
}

// Characters first to last (inclusive) as a decimal integer, 0 when they begin with no number; the part
// past the end of the string is missing.
int Column(const std::string& s, size_t first, size_t last) {
    if (first >= s.size())
        return 0;
    const std::string part = s.substr(first, last - first + 1);
    size_t pos = 0;
    int value = 0;
    return ReadInt(part, pos, value) ? value : 0;
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

} // namespace

int DecodeAccelerometerSerial(const CString& text, CAccelerometerSerial& out) {
    std::string s(static_cast<const char*>(text));
    if (s.size() <= 12)
        return 0;
    const int format = IsDigit(s[10]) ? s[10] - '0' : 0;
    CAccelerometerSerial r;
    r.format = format;
    if (format == 0) {
        for (char& c : s)
            if (c == '_')
                c = ' ';
        for (int pass = 0; pass < 6; ++pass)
            ReplaceAll(s, "  ", " ");
        size_t pos = 0;
        int unused = 0;
        if (!ReadInt(s, pos, r.serial) || !ReadInt(s, pos, unused) || !ReadInt(s, pos, r.calValue1) ||
            !ReadInt(s, pos, r.calValue2))
            return 0;
    } else if (format == 1) {
        r.serial = Column(s, 0, 5);
        const int check = Column(s, 11, 16);
        r.calValue1 = Column(s, 17, 21);
        r.calValue2 = Column(s, 22, 26);
        r.year = Column(s, 27, 28);
        r.month = Column(s, 29, 30);
        r.day = Column(s, 31, 32);
        if (check != r.serial)
            return 0;
    } else {
        return 0;
    }
    out = r;
    return 1;
}

int DecodeSlaveSerial(const CString& text, int& serial, double& sensitivity) {
    std::string s(static_cast<const char*>(text));
    for (char& c : s) {
        if (c == ',')
            c = '.';
        else if (c == '_')
            c = ' ';
    }
    int n = 0;
    double v = 0.0;
    size_t pos = 0;
    bool read = false;
    if (ReadInt(s, pos, n)) {
        size_t p = pos;
        while (p < s.size() && IsBlank(s[p]))
            ++p;
        if (s.compare(p, 3, "CH2") == 0) {
            p += 3;
            read = ReadDouble(s, p, v);
        } else {
            read = ReadDouble(s, pos, v);
        }
    }
    if (!read) {
        serial = 0;
        sensitivity = 50.0;
        return 0;
    }
    serial = n;
    sensitivity = v;
    return 1;
}
