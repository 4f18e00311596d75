#pragma once
// How the wave files fill their 32-byte time records ("star", "chai"): the current time in whole
// seconds, and a file-system time stamp in local time with its milliseconds.
#include <ctime>

#include "settings/time_bin.h"

static_assert(sizeof(CTimeBin) == 32, "time record must be 32 bytes");

void WaveTimeNow(CTimeBin& t);
void WaveTimeFromUnix(CTimeBin& t, time_t seconds, long nanoseconds);
