#include "settings/time_bin.h"

#include <cmath>

#include "platform/framework/archive.h"
#include "platform/system/file_time.h"

IMPLEMENT_SERIAL(CTimeBinSerial, CObject, 1)

void CTimeBin::clear() {
    year = month = day = hour = minute = second = 0;
    fraction = 0.0;
}

void CTimeBin::fromCTime(const CTime& t) {
    struct tm tm = {};
    if (!t.GetLocalTm(&tm)) {
        clear();
        return;
    }
    year = tm.tm_year + 1900;
    month = tm.tm_mon + 1;
    day = tm.tm_mday;
    hour = tm.tm_hour;
    minute = tm.tm_min;
    second = tm.tm_sec;
    fraction = 0.0;
}

CTime CTimeBin::toCTime() const {
    return CTime(year, month, day, hour, minute, second, -1);
}

void CTimeBin::setNow() {
    fromCTime(CTime::GetCurrentTime());
}

void CTimeBin::fromSystemTime(const SYSTEMTIME& st) {
    year = st.wYear;
    month = st.wMonth;
    day = st.wDay;
    hour = st.wHour;
    minute = st.wMinute;
    second = st.wSecond;
    fraction = st.wMilliseconds / 1000.0;
}

SYSTEMTIME CTimeBin::toSystemTime() const {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDayOfWeek = 0;
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    // Fractions outside [0, 1) come only from damaged records; keep the word in range.
    const double ms = std::isfinite(fraction) ? std::trunc(fraction * 1000.0) : 0.0;
    st.wMilliseconds = static_cast<WORD>(ms < 0.0 ? 0.0 : (ms > 999.0 ? 999.0 : ms));
    return st;
}

void CTimeBin::fromFileTime(const FILETIME& ft) {
    SYSTEMTIME utc, local;
    if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        clear();
        return;
    }
    fromSystemTime(local);
}

FILETIME CTimeBin::toFileTime() const {
    FILETIME ft = {0, 0};
    const SYSTEMTIME st = toSystemTime();
    if (!SystemTimeToFileTime(&st, &ft))
        ft = {0, 0};
    return ft;
}

uint64_t CTimeBin::toFileTime64() const {
    const FILETIME ft = toFileTime();
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

CString CTimeBin::format() const {
    CString s;
    s.Format("%i.%i.%i %.2i:%.2i", day, month, year, hour, minute);
    return s;
}

void CTimeBin::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << year << month << day << hour << minute << second << fraction;
        return;
    }
    CTimeBin t;
    ar >> t.year >> t.month >> t.day >> t.hour >> t.minute >> t.second >> t.fraction;
    *this = t;
}

void CTimeBinSerial::Serialize(CArchive& ar) {
    time.Serialize(ar);
}
