#include "audio/wave_time.h"

void WaveTimeFromUnix(CTimeBin& t, time_t seconds, long nanoseconds) {
    struct tm tmv {};
    t.clear();
    if (!localtime_r(&seconds, &tmv))
        return;
    t.year = tmv.tm_year + 1900;
    t.month = tmv.tm_mon + 1;
    t.day = tmv.tm_mday;
    t.hour = tmv.tm_hour;
    t.minute = tmv.tm_min;
    t.second = tmv.tm_sec;
    t.fraction = (nanoseconds / 1000000) / 1000.0;
}

void WaveTimeNow(CTimeBin& t) {
    WaveTimeFromUnix(t, time(nullptr), 0);
}
