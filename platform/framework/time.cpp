#include "platform/framework/time.h"

#include "platform/base/c_locale.h"

#include <climits>
#include <clocale>
#include <locale.h>
#include <string>
#include <vector>

namespace {

locale_t CLocale() {
    return QvxCLocale();
}

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr long long kFileTimeEpoch = 116444736000000000LL;

time_t MakeLocal(int y, int mo, int d, int h, int mi, int s, int dst) {
    // Fields from a file may be anything: a year or month that the calendar fields cannot hold is no time.
    const long long year = static_cast<long long>(y) - 1900;
    const long long month = static_cast<long long>(mo) - 1;
    if (year < INT_MIN || year > INT_MAX || month < INT_MIN || month > INT_MAX)
        return static_cast<time_t>(-1);
    struct tm tm = {};
    tm.tm_year = static_cast<int>(year);
    tm.tm_mon = static_cast<int>(month);
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    return mktime(&tm);
}

} // namespace

CString FormatTmC(LPCSTR pFormat, const struct tm& tm) {
    if (!pFormat || !*pFormat)
        return CString();
    std::string f;
    for (const char* p = pFormat; *p; ++p) {
        f += *p;
        if (*p == '%' && p[1] == '#') {
            f += '-';
            ++p;
        } else if (*p == '%' && p[1] == '%') {
            f += '%';
            ++p;
        }
    }
    std::vector<char> buf(256 + f.size() * 8);
    for (;;) {
        size_t n = strftime_l(buf.data(), buf.size(), f.c_str(), &tm, CLocale());
        if (n > 0 || buf.size() > 65536)
            return CString(buf.data(), static_cast<int>(n));
        buf.resize(buf.size() * 4);
    }
}

CString CTimeSpan::Format(LPCSTR pFormat) const {
    CString out;
    if (!pFormat)
        return out;
    for (const char* p = pFormat; *p; ++p) {
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        ++p;
        CString part;
        switch (*p) {
        case 'D':
            part.Format("%lld", static_cast<long long>(GetDays()));
            break;
        case 'H':
            part.Format("%02d", static_cast<int>(GetHours()));
            break;
        case 'M':
            part.Format("%02d", static_cast<int>(GetMinutes()));
            break;
        case 'S':
            part.Format("%02d", static_cast<int>(GetSeconds()));
            break;
        case '%':
            part = "%";
            break;
        default:
            part += '%';
            part += *p;
            break;
        }
        out += part;
    }
    return out;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(MakeLocal(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(MakeLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

CTime::CTime(const FILETIME& ft, int) {
    long long v = (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    m_time = static_cast<time_t>((v - kFileTimeEpoch) / 10000000LL);
}

bool CTime::IsValidFILETIME(const FILETIME& ft) {
    long long v = (static_cast<long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return v >= kFileTimeEpoch;
}

CTime CTime::GetCurrentTime() {
    return CTime(time(nullptr));
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    if (!ptm)
        return nullptr;
    time_t t = m_time;
    if (!localtime_r(&t, ptm))
        return nullptr;
    return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    if (!ptm)
        return nullptr;
    time_t t = m_time;
    if (!gmtime_r(&t, ptm))
        return nullptr;
    return ptm;
}

namespace {
struct tm LocalOf(time_t t) {
    struct tm tm = {};
    localtime_r(&t, &tm);
    return tm;
}
} // namespace

int CTime::GetYear() const {
    return LocalOf(m_time).tm_year + 1900;
}
int CTime::GetMonth() const {
    return LocalOf(m_time).tm_mon + 1;
}
int CTime::GetDay() const {
    return LocalOf(m_time).tm_mday;
}
int CTime::GetHour() const {
    return LocalOf(m_time).tm_hour;
}
int CTime::GetMinute() const {
    return LocalOf(m_time).tm_min;
}
int CTime::GetSecond() const {
    return LocalOf(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const {
    return LocalOf(m_time).tm_wday + 1;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    struct tm tm;
    if (!GetLocalTm(&tm))
        return false;
    st.wYear = static_cast<WORD>(tm.tm_year + 1900);
    st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st.wDay = static_cast<WORD>(tm.tm_mday);
    st.wHour = static_cast<WORD>(tm.tm_hour);
    st.wMinute = static_cast<WORD>(tm.tm_min);
    st.wSecond = static_cast<WORD>(tm.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(LPCSTR pFormat) const {
    struct tm tm;
    if (!GetLocalTm(&tm))
        return CString();
    return FormatTmC(pFormat, tm);
}

CString CTime::FormatGmt(LPCSTR pFormat) const {
    struct tm tm;
    if (!GetGmtTm(&tm))
        return CString();
    return FormatTmC(pFormat, tm);
}
