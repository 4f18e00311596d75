#pragma once
// How numbers, levels, times and durations are written as text, the decimal-comma option that
// turns their decimal point into a comma, and the program's one debug-output function.
#include "platform/framework/cstring.h"
#include "platform/framework/time.h"

// 1 when the user's locale writes numbers with a decimal comma; set once when the text table is
// created, 0 until then.
extern int g_bDecimalComma;

// Every "." of a finished number text becomes "," when g_bDecimalComma is set.
void ApplyDecimalComma(CString& text);
void ApplyDecimalCommaSz(char* text);

// value with an SI prefix, cut (not rounded) to digits figures, then prefix and unit:
// 1234.5, 4, "Hz" gives "1.234kHz"; "-" for 0, NaN and sizes outside 1e-12 .. 1e18.
CString FormatEngineering(double value, int digits, CString unit);
// A duration in a layout chosen by its magnitude ("50.00ms", "1m: 1s", "1d:1h:1m: 1s").
CString FormatDuration(double seconds);
// A duration in the layout of a plot time-label style (103 .. 116).
CString FormatDurationStyle(double seconds, int style);
// "%.1fdB" for -200 < level < 200, else "-- dB"; decimal comma applied.
CString FormatLevelDB(double level);
// "%.1f" for -200 < level < 200, else "--"; decimal comma applied.
CString FormatLevel(double level);
// FormatLevel into the caller's buffer of at least 7 bytes.
void FormatLevelSz(double level, char* buffer);

// "year_month_day_hour_minute_second" of the local time without leading zeros, for file names.
CString FormatTimeStamp(CTime time);
CString GetTimeStampNow();
// "Tuesday, March 05, 2024 09:07:02".
CString FormatDateTimeText(CTime time);
CString GetDateTimeTextNow();

// Formats into a buffer of 512 bytes (longer texts are cut) and hands the text to the debug
// output as it is: callers begin with the class and method name and end with "\n".
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The engine's name for the same function.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start-up progress texts go nowhere.
void LogText(CString text);
