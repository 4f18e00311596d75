#pragma once
// How numbers, levels, times and durations are written as text; number texts take the decimal comma
// when that option is set (decimal_comma.h).
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

// value with an SI prefix, cut (not rounded) to digits figures, then prefix and unit:
// 1234.5, 4, "Hz" gives "1.234kHz"; "-" for 0, NaN and sizes outside 1e-12 .. 1e18.
CString FormatEngineering(double value, int digits, CString unit);
// A duration in a layout chosen by its magnitude ("50.00ms", "1m: 1s", "1d:1h:1m: 1s").
CString FormatDuration(double seconds);
// A short duration: "%.2fs" above 0.5 s, else "%.0fms"; "--" for a negative time. FormatReverbTime is
// the same function under the name the room-acoustics reports use.
CString FormatSecondsOrMs(double seconds);
inline CString FormatReverbTime(double seconds) { return FormatSecondsOrMs(seconds); }
// A duration in the layout of a plot time-label style (103 .. 116).
CString FormatDurationStyle(double seconds, int style);
// "%.1fdB" for -200 < level < 200, else "-- dB"; decimal comma applied.
CString FormatLevelDB(double level);
// "%.1f" for -200 < level < 200, else "--"; decimal comma applied.
CString FormatLevel(double level);
// FormatLevel into the caller's buffer of at least 7 bytes.
void FormatLevelSz(double level, char* buffer);
// printf into a new string, as it stands (no decimal comma): for texts built in one expression.
CString FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "year_month_day_hour_minute_second" of the local time without leading zeros, for file names.
CString FormatTimeStamp(CTime time);
CString GetTimeStampNow();
// "Tuesday, March 05, 2024 09:07:02".
CString FormatDateTimeText(CTime time);
// The plot windows' name for the same text.
inline CString FormatTimeLong(CTime time) {
    return FormatDateTimeText(time);
}
CString GetDateTimeTextNow();
