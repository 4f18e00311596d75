/*
 * Converts between separate fields and a total of seconds, a CTime or a CTimeSpan, and steps
 * calendar times. The methods that fill the fields also set m_bCalendar, which tells a caller
 * whether they hold a date or a duration; a new value is a duration of zero. toSeconds, getTime
 * and stepCalendar don't check that flag, so the caller has to pick the one that fits.
 */
#include "dialogs/date_time_value.h"

#include <algorithm>
#include <cmath>

double CDateTimeValue::toSeconds() const {
    return (static_cast<double>(year) * 365 + static_cast<double>(month) * 30 + day) * 86400.0 +
           hour * 3600.0 + minute * 60.0 + second;
}

void CDateTimeValue::fromSeconds(double s) {
    m_bCalendar = false;
    // Whole days are split first and the rest of the day afterwards. 364 days give 0 years, 12
    // months and 4 days, so month can reach 12 in a duration.
    const long long days = static_cast<long long>(std::floor(s / 86400.0));
    year = static_cast<int>(days / 365);
    const long long rest = days - static_cast<long long>(year) * 365;
    month = static_cast<int>(rest / 30);
    day = static_cast<int>(rest % 30);
    s -= (static_cast<double>(year) * 365 + static_cast<double>(month) * 30 + day) * 86400.0;
    hour = static_cast<int>(s / 3600.0);
    s -= hour * 3600.0;
    minute = static_cast<int>(s / 60.0);
    second = s - minute * 60.0;
}

void CDateTimeValue::setTime(const CTime& time) {
    m_bCalendar = true;
    day = time.GetDay();
    year = time.GetYear();
    month = time.GetMonth();
    hour = time.GetHour();
    minute = time.GetMinute();
    second = time.GetSecond();
}

void CDateTimeValue::setFromTimeSpan(const CTimeSpan& span) {
    m_bCalendar = false;
    const long long days = span.GetDays();
    year = static_cast<int>(days / 365);
    month = static_cast<int>((days % 365) / 30);
    day = static_cast<int>((days % 365) % 30);
    hour = span.GetHours();
    minute = span.GetMinutes();
    second = span.GetSeconds();
}

CTime CDateTimeValue::getTime() const {
    // The fraction of the second is dropped here.
    return CTime(year, month, day, hour, minute, static_cast<int>(second), -1);
}

void CDateTimeValue::stepCalendar(Field field, int count) {
    int y = year, mo = month, d = day, h = hour, mi = minute;
    int s = static_cast<int>(second);
    switch (field) {
    case YEAR:
    case MONTH: {
        // Whole months from year 0, then back to year and month 1..12.
        long long months = static_cast<long long>(y) * 12 + (mo - 1) + (field == YEAR ? 12LL * count : count);
        // Rounds down for negative totals too, so that mo stays within 1 to 12: months = -1 gives
        // year -1, month 12.
        y = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
        mo = static_cast<int>(months - static_cast<long long>(y) * 12) + 1;
        // Day 0 of the next month is the last day of this one.
        const int last = CTime(y, mo + 1, 0, 12, 0, 0, -1).GetDay();
        // 31 December 2023 plus 2 months gives months = 24289, so year 2024 and month 2; last is
        // 29 and the day becomes 29.
        d = std::min(d, last);
        break;
    }
    case DAY:
        d += count;
        break;
    case HOUR:
        h += count;
        break;
    case MINUTE:
        mi += count;
        break;
    case SECOND:
        s += count;
        break;
    }
    // A field pushed out of range, such as day 32 of January, is left to CTime to carry over into
    // 1 February.
    CTime t(y, mo, d, h, mi, s, -1);
    if (t.GetTime() < 0)
        t = CTime(static_cast<time_t>(0));
    // Must be taken before setTime, which overwrites second with a whole number.
    const double fraction = second - std::floor(second);
    setTime(t);
    second += fraction;
}
