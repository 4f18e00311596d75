#include "platform/base/cstring.h"

#include "platform/base/c_locale.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Upper/lower case of the Latin-1 letters, which in UTF-8 are the two-byte sequences C3 80..C3 BF.
void ChangeCase(std::string& s, bool upper) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7)
                s[i + 1] = static_cast<char>(d - 0x20);
            else if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97)
                s[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        } else {
            s[i] = upper ? AsciiUpper(s[i]) : AsciiLower(s[i]);
        }
    }
}

bool InSet(char c, const char* set) {
    return set && c != '\0' && std::strchr(set, c) != nullptr;
}

} // namespace

std::string TranslatePrintfFormat(const char* fmt) {
    std::string out;
    if (!fmt)
        return out;
    out.reserve(std::strlen(fmt) + 8);
    for (const char* p = fmt; *p;) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        out += *p++;
        if (*p == '%') {
            out += *p++;
            continue;
        }
        // flags, width, precision
        while (*p && std::strchr("-+ #0", *p))
            out += *p++;
        while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '*' || *p == '.'))
            out += *p++;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            out += "ll";
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            p += 3;
        } else if (p[0] == 'I' && p[1] && std::strchr("diouxX", p[1])) {
            out += 'z';
            p += 1;
        }
    }
    return out;
}

std::string FormatToStdString(const char* fmt, va_list args) {
    ScopedCLocale cLocale; // "%f" and friends always with a decimal point
    std::string f = TranslatePrintfFormat(fmt);
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, f.c_str(), copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), f.c_str(), copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

int CString::Compare(const char* s) const {
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
    std::string a = m_s, b = s ? s : "";
    ChangeCase(a, false);
    ChangeCase(b, false);
    int r = std::strcmp(a.c_str(), b.c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength() - std::max(first, 0));
}

CString CString::Mid(int first, int count) const {
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first >= GetLength())
        return CString();
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const {
    if (count <= 0)
        return CString();
    return CString(m_s.substr(0, static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_s.substr(m_s.size() - static_cast<size_t>(count)));
}

CString CString::SpanIncluding(const char* set) const {
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], set))
        ++n;
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
    size_t n = 0;
    while (n < m_s.size() && !InSet(m_s[n], set))
        ++n;
    return CString(m_s.substr(0, n));
}

CString CString::Tokenize(const char* tokens, int& start) const {
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    size_t i = static_cast<size_t>(start);
    while (i < m_s.size() && InSet(m_s[i], tokens))
        ++i;
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t j = i;
    while (j < m_s.size() && !InSet(m_s[j], tokens))
        ++j;
    start = static_cast<int>(j + (j < m_s.size() ? 1 : 0));
    return CString(m_s.substr(i, j - i));
}

CString& CString::MakeUpper() {
    ChangeCase(m_s, true);
    return *this;
}

CString& CString::MakeLower() {
    ChangeCase(m_s, false);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Replace(char oldCh, char newCh) {
    int n = 0;
    for (char& c : m_s)
        if (c == oldCh) {
            c = newCh;
            ++n;
        }
    return n;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (!oldText || !*oldText)
        return 0;
    std::string from(oldText), to(newText ? newText : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;) {
        size_t hit = m_s.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
        ++n;
    }
    if (n) {
        out.append(m_s, pos, std::string::npos);
        m_s.swap(out);
    }
    return n;
}

int CString::Remove(char ch) {
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, char ch) {
    index = std::clamp(index, 0, GetLength());
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s) {
    index = std::clamp(index, 0, GetLength());
    if (s)
        m_s.insert(static_cast<size_t>(index), s);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

static const char kWhite[] = " \t\r\n\v\f";

CString& CString::TrimLeft(const char* set) {
    size_t n = 0;
    while (n < m_s.size() && InSet(m_s[n], set))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    size_t n = m_s.size();
    while (n > 0 && InSet(m_s[n - 1], set))
        --n;
    m_s.resize(n);
    return *this;
}

CString& CString::TrimLeft() {
    return TrimLeft(kWhite);
}
CString& CString::TrimRight() {
    return TrimRight(kWhite);
}
CString& CString::TrimLeft(char ch) {
    const char set[2] = {ch, 0};
    return TrimLeft(set);
}
CString& CString::TrimRight(char ch) {
    const char set[2] = {ch, 0};
    return TrimRight(set);
}
CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch) {
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* set) {
    return TrimRight(set).TrimLeft(set);
}

void CString::Truncate(int length) {
    if (length >= 0 && length < GetLength())
        m_s.resize(static_cast<size_t>(length));
}

int CString::Find(char ch, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    size_t r = m_s.find(ch, static_cast<size_t>(start));
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::Find(const char* s, int start) const {
    if (!s || start < 0 || start > GetLength())
        return -1;
    size_t r = m_s.find(s, static_cast<size_t>(start));
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::ReverseFind(char ch) const {
    size_t r = m_s.rfind(ch);
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

int CString::FindOneOf(const char* set) const {
    if (!set || !*set)
        return -1;
    size_t r = m_s.find_first_of(set);
    return r == std::string::npos ? -1 : static_cast<int>(r);
}

void CString::Format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::FormatV(const char* fmt, va_list args) {
    m_s = FormatToStdString(fmt, args);
}

void CString::AppendFormat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormatV(const char* fmt, va_list args) {
    m_s += FormatToStdString(fmt, args);
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength())
        m_s.resize(static_cast<size_t>(minLength));
    return &m_s[0];
}

char* CString::GetBufferSetLength(int length) {
    m_s.resize(static_cast<size_t>(std::max(length, 0)));
    return &m_s[0];
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_s.c_str()));
    if (newLength > GetLength())
        newLength = GetLength();
    m_s.resize(static_cast<size_t>(newLength));
}
