#pragma once
// Conversions between file times (100-ns ticks since 1601-01-01), broken-down system times and the local
// time zone, with the results and limits of the Windows functions of the same names.
#include "platform/base/win_types.h"

struct TIME_ZONE_INFORMATION;

// FALSE for a file time at or above 2^63 ticks.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, SYSTEMTIME* lpSystemTime);
// FALSE for fields out of range (year 1601..30827, month 1..12, day of the month, hour, minute,
// second, milliseconds below 1000); wDayOfWeek is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
// UTC to the local time of the current time zone (TZ); only a null zone is supported.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZone,
                                     const SYSTEMTIME* lpUniversalTime, SYSTEMTIME* lpLocalTime);
