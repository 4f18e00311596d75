#pragma once
// CTime (seconds since 1970, shown in local time) and CTimeSpan (a signed number of seconds).
#include <ctime>

#include "platform/base/cstring.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(static_cast<LONGLONG>(seconds)) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<LONGLONG>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    LONGLONG GetDays() const { return m_span / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    LONGLONG GetTimeSpan() const { return m_span; }

    // "%D" days, "%H" hours 00-23, "%M" minutes, "%S" seconds, "%%" a per cent sign.
    CString Format(LPCSTR pFormat) const;

    CTimeSpan operator+(CTimeSpan s) const { return CTimeSpan(static_cast<time_t>(m_span + s.m_span)); }
    CTimeSpan operator-(CTimeSpan s) const { return CTimeSpan(static_cast<time_t>(m_span - s.m_span)); }
    CTimeSpan& operator+=(CTimeSpan s) {
        m_span += s.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan s) {
        m_span -= s.m_span;
        return *this;
    }
    bool operator==(CTimeSpan s) const { return m_span == s.m_span; }
    bool operator!=(CTimeSpan s) const { return m_span != s.m_span; }
    bool operator<(CTimeSpan s) const { return m_span < s.m_span; }
    bool operator>(CTimeSpan s) const { return m_span > s.m_span; }
    bool operator<=(CTimeSpan s) const { return m_span <= s.m_span; }
    bool operator>=(CTimeSpan s) const { return m_span >= s.m_span; }

private:
    LONGLONG m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local time; nDST < 0 lets the C run time decide on daylight saving, 0 standard time, > 0 summer time.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    CTime(const FILETIME& ft, int nDST = -1);

    static CTime GetCurrentTime();
    static bool IsValidFILETIME(const FILETIME& ft);

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday ... 7 = Saturday

    struct tm* GetLocalTm(struct tm* ptm) const;
    struct tm* GetGmtTm(struct tm* ptm) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // strftime in the C locale on the local time; "%#d" style flags (no leading zero) are understood.
    CString Format(LPCSTR pFormat) const;
    CString FormatGmt(LPCSTR pFormat) const;

    CTime operator+(CTimeSpan s) const { return CTime(static_cast<time_t>(m_time + s.GetTimeSpan())); }
    CTime operator-(CTimeSpan s) const { return CTime(static_cast<time_t>(m_time - s.GetTimeSpan())); }
    CTimeSpan operator-(CTime t) const { return CTimeSpan(static_cast<time_t>(m_time - t.m_time)); }
    CTime& operator+=(CTimeSpan s) {
        m_time += static_cast<time_t>(s.GetTimeSpan());
        return *this;
    }
    CTime& operator-=(CTimeSpan s) {
        m_time -= static_cast<time_t>(s.GetTimeSpan());
        return *this;
    }
    bool operator==(CTime t) const { return m_time == t.m_time; }
    bool operator!=(CTime t) const { return m_time != t.m_time; }
    bool operator<(CTime t) const { return m_time < t.m_time; }
    bool operator>(CTime t) const { return m_time > t.m_time; }
    bool operator<=(CTime t) const { return m_time <= t.m_time; }
    bool operator>=(CTime t) const { return m_time >= t.m_time; }

private:
    time_t m_time = 0;
};

// strftime in the C locale, whatever the process locale is; "%#x" flags map to "%-x".
CString FormatTmC(LPCSTR pFormat, const struct tm& tm);
