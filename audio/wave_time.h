#pragma once
// The 32-byte local time record of the "star" and "chai" chunks, and the two ways the wave files fill
// it: the current time (whole seconds) and a file-system time stamp.
#include <cstdint>
#include <ctime>

#if __has_include("settings/time_bin.h")
#include "settings/time_bin.h"
#else
// Until the settings library provides the record: the same layout, nothing more.
struct CTimeBin {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
    double fraction;
    void clear() { *this = CTimeBin{}; }
};
#endif

static_assert(sizeof(CTimeBin) == 32, "time record must be 32 bytes");

// Local time now, fraction 0.
void WaveTimeNow(CTimeBin& t);
// Local time of a file-system stamp; the fraction from its milliseconds.
void WaveTimeFromUnix(CTimeBin& t, time_t seconds, long nanoseconds);
