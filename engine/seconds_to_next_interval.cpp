#include "engine/seconds_to_next_interval.h"

#include <cmath>

#include "platform/system/clock.h"

double SecondsToNextIntervalAt(double interval, int hour, int minute, int second) {
    if (!(interval > 0.0))
        return 0.0;
    const double t = hour * 3600.0 + minute * 60.0 + second;
    return interval - (t - interval * std::floor(t / interval));
}

double SecondsToNextInterval(double interval) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return SecondsToNextIntervalAt(interval, now.wHour, now.wMinute, now.wSecond);
}
