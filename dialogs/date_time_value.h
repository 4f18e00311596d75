#pragma once
// CDateTimeValue: a point in time or a duration broken down into year, month, day, hour, minute and
// second. As a duration (setFromTimeSpan, fromSeconds) a year counts 365 days and a month 30 days; a
// value taken from a CTime (setTime) is a calendar time, which stepCalendar moves by calendar years,
// months, days, hours, minutes and seconds in local time.
#include "platform/framework/time.h"

class CDateTimeValue {
public:
    enum Field { YEAR, MONTH, DAY, HOUR, MINUTE, SECOND };

    // (year x 365 + month x 30 + day) x 86400 + hour x 3600 + minute x 60 + second.
    double toSeconds() const;
    // The duration of s seconds (the value is a duration afterwards).
    void fromSeconds(double s);
    // The local calendar fields of the time (the value is a calendar time afterwards).
    void setTime(const CTime& time);
    void setFromTimeSpan(const CTimeSpan& span);
    // The local time of the fields (daylight saving as the system decides).
    CTime getTime() const;

    // Moves a calendar time by count units of the field (a month keeps the day where the new month has
    // it, else its last day); times before 1.1.1970 00:00:00 UTC stop there.
    void stepCalendar(Field field, int count);
    bool isCalendarTime() const { return m_bCalendar; }

    int day = 0;
    int hour = 0;
    int minute = 0;
    int month = 0;
    double second = 0.0;
    int year = 0;

private:
    bool m_bCalendar = false;
};
