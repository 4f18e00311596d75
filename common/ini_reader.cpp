#include "common/ini_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/double_array.h"
#include "common/ini_writer.h"
#include "platform/base/c_locale.h"
#include "platform/system/profile.h"

namespace {

constexpr DWORD kValueBuffer = 255;

bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The number n of a key "name.n" (any case; n from 1, written without leading zeros), else 0.
long ElementNumber(const char* key, size_t len, const char* name, size_t prefix) {
    if (len < prefix + 2 || key[prefix] != '.' || !EqualNoCase(key, name, prefix))
        return 0;
    const char* digits = key + prefix + 1;
    if (*digits < '1' || *digits > '9' || len - prefix - 1 > 10)
        return 0;
    char* end;
    errno = 0;
    const long v = std::strtol(digits, &end, 10);
    return end != key + len || errno ? 0 : v;
}

} // namespace

CString CIniReader::Text(const char* section, const char* key, const char* defaultText) const {
    char buf[kValueBuffer];
    GetPrivateProfileStringA(section, key, defaultText, buf, kValueBuffer, m_strFile);
    return CString(buf);
}

int CIniReader::ReadInt(const char* section, const char* key, int defaultValue) const {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, m_strFile));
}

int CIniReader::ReadHex(const char* section, const char* key, int defaultValue) const {
    CString def;
    def.Format("%x", static_cast<unsigned>(defaultValue));
    CString text = Text(section, key, def);
    unsigned long long v = std::strtoull(text, nullptr, 16);
    // A 32-bit strtoul: larger numbers saturate; a minus sign negates modulo 2^32.
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = *p == '-';
    if (neg)
        v = std::strtoull(p + 1, nullptr, 16);
    if (v > 0xFFFFFFFFull)
        v = 0xFFFFFFFFull;
    else if (neg)
        v = (0x100000000ull - v) & 0xFFFFFFFFull;
    return static_cast<int>(static_cast<uint32_t>(v));
}

long long CIniReader::ReadInt64(const char* section, const char* key, long long defaultValue) const {
    CString def;
    def.Format("%lld", defaultValue);
    CString text = Text(section, key, def);
    return std::strtoll(text, nullptr, 10);
}

float CIniReader::ReadFloat(const char* section, const char* key, float defaultValue) const {
    CString def;
    def.Format("%f", static_cast<double>(defaultValue));
    return static_cast<float>(AtofC(Text(section, key, def)));
}

double CIniReader::ReadDouble(const char* section, const char* key, double defaultValue) const {
    CString def;
    def.Format("%e", defaultValue);
    return AtofC(Text(section, key, def));
}

int CIniReader::ReadIntOrDefault(const char* section, const char* key, int defaultValue) const {
    const CString text = Text(section, key, "");
    const char* start = text.GetString();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(start, &end, 10);
    if (end == start)
        return defaultValue;
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return v < 0 ? INT_MIN : INT_MAX;
    return static_cast<int>(v);
}

double CIniReader::ReadDoubleOrDefault(const char* section, const char* key, double defaultValue) const {
    const CString text = Text(section, key, "");
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    // A number begins with a sign, a digit or a point followed by a digit.
    const char* q = (*p == '+' || *p == '-') ? p + 1 : p;
    const bool number = (*q >= '0' && *q <= '9') || (*q == '.' && q[1] >= '0' && q[1] <= '9');
    if (!number)
        return defaultValue;
    const double v = AtofC(p);
    return std::isfinite(v) ? v : defaultValue;
}

BOOL CIniReader::ReadBool(const char* section, const char* key, BOOL defaultValue) const {
    CString text = Text(section, key, defaultValue ? "True" : "False");
    return (text == "True" || text == "true") ? TRUE : FALSE;
}

CString CIniReader::ReadStringSz(const char* section, const char* key, const char* defaultValue) const {
    return Text(section, key, defaultValue ? defaultValue : "");
}

CString CIniReader::ReadString(const char* section, const char* key, CString defaultValue) const {
    return Text(section, key, defaultValue);
}

CString CIniReader::ReadStringWhole(const char* section, const char* key, CString defaultValue) const {
    // The profile layer reports a value cut to the buffer by a length of the buffer less one.
    std::vector<char> buf(1024);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section, key, defaultValue, buf.data(),
                                                 static_cast<DWORD>(buf.size()), m_strFile);
        if (n + 1 < buf.size() || buf.size() > static_cast<size_t>(kMaxWholeString))
            return CString(buf.data());
        buf.resize(buf.size() * 2);
    }
}

int CIniReader::ReadColor(const char* section, const char* key, int defaultValue) const {
    CString text = Text(section, key, "");
    if (text.IsEmpty())
        return defaultValue;
    unsigned v = 0;
    if (std::sscanf(text, "%x", &v) != 1)
        return defaultValue;
    return static_cast<int>(v);
}

CRect CIniReader::ReadRect(const char* section, const char* name, const RECT& d) const {
    CRect r;
    r.left = ReadInt(section, IniSubKey(name, "left"), d.left);
    r.top = ReadInt(section, IniSubKey(name, "top"), d.top);
    r.bottom = ReadInt(section, IniSubKey(name, "bottom"), d.bottom);
    r.right = ReadInt(section, IniSubKey(name, "right"), d.right);
    return r;
}

CPoint CIniReader::ReadPoint(const char* section, const char* name, const POINT& d) const {
    return CPoint(ReadInt(section, IniSubKey(name, "X"), d.x), ReadInt(section, IniSubKey(name, "Y"), d.y));
}

WINDOWPLACEMENT CIniReader::ReadWindowPlacement(const char* section, const char* name,
                                                const WINDOWPLACEMENT& d) const {
    WINDOWPLACEMENT wp;
    wp.length = static_cast<UINT>(ReadInt(section, IniSubKey(name, "Length"), static_cast<int>(d.length)));
    wp.flags = static_cast<UINT>(ReadInt(section, IniSubKey(name, "Flags"), static_cast<int>(d.flags)));
    wp.showCmd = static_cast<UINT>(ReadInt(section, IniSubKey(name, "showCmd"), static_cast<int>(d.showCmd)));
    wp.ptMinPosition = ReadPoint(section, IniSubKey(name, "ptMinPosition"), d.ptMinPosition);
    wp.ptMaxPosition = ReadPoint(section, IniSubKey(name, "ptMaxPosition"), d.ptMaxPosition);
    wp.rcNormalPosition = ReadRect(section, IniSubKey(name, "rcNormalPosition"), d.rcNormalPosition);
    return wp;
}

CTime CIniReader::ReadTime(const char* section, const char* name, const CTime& d) const {
    struct tm tm = {};
    d.GetLocalTm(&tm);
    int y = ReadInt(section, IniSubKey(name, "Year"), tm.tm_year + 1900);
    int mo = ReadInt(section, IniSubKey(name, "Month"), tm.tm_mon + 1);
    int day = ReadInt(section, IniSubKey(name, "Day"), tm.tm_mday);
    int h = ReadInt(section, IniSubKey(name, "Hour"), tm.tm_hour);
    int mi = ReadInt(section, IniSubKey(name, "Minute"), tm.tm_min);
    int s = ReadInt(section, IniSubKey(name, "Second"), tm.tm_sec);
    return CTime(y, mo, day, h, mi, s, -1);
}

int CIniReader::ArrayCount(const char* section, const char* name) const {
    int count = ReadInt(section, IniSubKey(name, "Cnt"), 0);
    if (count <= 0)
        return 0;
    // The key names of the section, to find the highest element number present.
    std::vector<char> buf(1 << 16);
    DWORD n;
    for (;;) {
        n = GetPrivateProfileStringA(section, nullptr, "", buf.data(), static_cast<DWORD>(buf.size()),
                                     m_strFile);
        if (n + 2 < buf.size() || buf.size() >= (1u << 28))
            break;
        buf.resize(buf.size() * 4);
    }
    const size_t prefix = std::strlen(name);
    long highest = 0;
    for (const char* k = buf.data(); k < buf.data() + n && *k; k += std::strlen(k) + 1) {
        const long v = ElementNumber(k, std::strlen(k), name, prefix);
        if (v <= count && v > highest)
            highest = v;
    }
    return static_cast<int>(highest);
}

void CIniReader::ReadDoubleArray(const char* section, const char* name, CDoubleArray& values) const {
    int count = ArrayCount(section, name);
    if (count <= 0) {
        values.SetSize(0);
        return;
    }
    values.SetSize(count);
    for (int i = 0; i < count; ++i)
        values[i] = ReadDouble(section, IniElementKey(name, i + 1), 0.0);
}

void CIniReader::ReadUIntArray(const char* section, const char* name, CUIntArray& values) const {
    values.RemoveAll();
    int count = ArrayCount(section, name);
    if (count <= 0)
        return;
    values.SetSize(count);
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<UINT>(ReadInt(section, IniElementKey(name, i + 1), 0));
}

void CIniReader::ReadStringArray(const char* section, const char* name, CStringArray& values) const {
    values.RemoveAll();
    int count = ArrayCount(section, name);
    if (count <= 0)
        return;
    values.SetSize(count);
    // The section's lines in one read: a lookup per element reads the file's state once per key, which
    // for a statistics header that lists every earlier file is most of the cost of reading it.
    std::vector<char> buf(1 << 16);
    DWORD n;
    for (;;) {
        n = GetPrivateProfileSectionA(section, buf.data(), static_cast<DWORD>(buf.size()), m_strFile);
        if (n + 2 < buf.size() || buf.size() >= (1u << 28))
            break;
        buf.resize(buf.size() * 4);
    }
    const bool cut = n + 2 >= buf.size();
    const size_t prefix = std::strlen(name);
    std::vector<bool> found(static_cast<size_t>(count), false);
    for (const char* line = buf.data(); line < buf.data() + n && *line; line += std::strlen(line) + 1) {
        // "key=value"; a key holds no '='.
        const char* eq = std::strchr(line, '=');
        if (!eq)
            continue;
        const long v = ElementNumber(line, static_cast<size_t>(eq - line), name, prefix);
        if (v < 1 || v > count || found[static_cast<size_t>(v - 1)])
            continue; // the first line of a key holds its value
        found[static_cast<size_t>(v - 1)] = true;
        // Cut as a read of the key alone cuts it.
        const size_t len = std::min<size_t>(std::strlen(eq + 1), kValueBuffer - 1);
        values[static_cast<int>(v - 1)] = CString(eq + 1, static_cast<int>(len));
    }
    if (cut)
        for (int i = 0; i < count; ++i)
            if (!found[static_cast<size_t>(i)])
                values[i] = ReadStringSz(section, IniElementKey(name, i + 1), "");
}

int CIniReader::CapacityCount(const char* section, const char* name, const void* values, int capacity) const {
    int count = ReadInt(section, IniSubKey(name, "Cnt"), 0);
    if (count <= 0 || !values)
        return 0;
    return count < capacity ? count : capacity;
}

void CIniReader::ReadDoubles(const char* section, const char* name, double* values, int capacity) const {
    const int n = CapacityCount(section, name, values, capacity);
    for (int i = 0; i < n; ++i)
        values[i] = ReadDouble(section, IniElementKey(name, i + 1), values[i]);
}

void CIniReader::ReadFloats(const char* section, const char* name, float* values, int capacity) const {
    const int n = CapacityCount(section, name, values, capacity);
    for (int i = 0; i < n; ++i)
        values[i] = ReadFloat(section, IniElementKey(name, i + 1), values[i]);
}

void CIniReader::ReadInts(const char* section, const char* name, int* values, int capacity) const {
    const int n = CapacityCount(section, name, values, capacity);
    for (int i = 0; i < n; ++i)
        values[i] = ReadInt(section, IniElementKey(name, i + 1), values[i]);
}
