#include "platform/system/file_time.h"

#include <ctime>

namespace {

constexpr long long kTicksPerSecond = 10000000LL;
constexpr long long kTicksPerDay = 86400LL * kTicksPerSecond;
// Days from 1601-01-01 to 1970-01-01.
constexpr long long kDaysTo1970 = 134774;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(long long y, unsigned m) {
    static const unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (!ft || !st)
        return FALSE;
    const unsigned long long v =
        (static_cast<unsigned long long>(ft->dwHighDateTime) << 32) | ft->dwLowDateTime;
    if (v >= 0x8000000000000000ull)
        return FALSE;
    const long long ticks = static_cast<long long>(v);
    const long long days = ticks / kTicksPerDay;
    long long rest = ticks % kTicksPerDay;
    long long y;
    unsigned m, d;
    CivilFromDays(days - kDaysTo1970, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    st->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    st->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    st->wMilliseconds = static_cast<WORD>(rest / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    if (!st || !ft)
        return FALSE;
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999)
        return FALSE;
    const long long days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDaysTo1970;
    const long long ticks = days * kTicksPerDay +
                            ((st->wHour * 60LL + st->wMinute) * 60LL + st->wSecond) * kTicksPerSecond +
                            st->wMilliseconds * 10000LL;
    const unsigned long long v = static_cast<unsigned long long>(ticks);
    ft->dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    ft->dwHighDateTime = static_cast<DWORD>(v >> 32);
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc,
                                     SYSTEMTIME* local) {
    if (zone || !utc || !local)
        return FALSE;
    SYSTEMTIME u = *utc;
    u.wDayOfWeek = 0;
    FILETIME ft;
    if (!SystemTimeToFileTime(&u, &ft))
        return FALSE;
    const long long ticks =
        static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    const long long unixTicks = ticks - kDaysTo1970 * kTicksPerDay;
    long long secs = unixTicks / kTicksPerSecond;
    if (unixTicks % kTicksPerSecond < 0)
        --secs;
    const time_t t = static_cast<time_t>(secs);
    struct tm tm = {};
    if (!localtime_r(&t, &tm))
        return FALSE;
    local->wYear = static_cast<WORD>(tm.tm_year + 1900);
    local->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    local->wDay = static_cast<WORD>(tm.tm_mday);
    local->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    local->wHour = static_cast<WORD>(tm.tm_hour);
    local->wMinute = static_cast<WORD>(tm.tm_min);
    local->wSecond = static_cast<WORD>(tm.tm_sec);
    local->wMilliseconds = utc->wMilliseconds;
    return TRUE;
}
