#include "audio/wave_time.h"

#include <cstdint>

#include "platform/base/win_types.h"

void WaveTimeFromUnix(CTimeBin& t, time_t seconds, long nanoseconds) {
    // File times count 100 ns from 1601-01-01 UTC.
    int64_t ticks = (static_cast<int64_t>(seconds) + 11644473600LL) * 10000000LL + nanoseconds / 100;
    if (ticks < 0) {
        t.clear();
        return;
    }
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks));
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    t.fromFileTime(ft);
}

void WaveTimeNow(CTimeBin& t) {
    t.setNow();
}
