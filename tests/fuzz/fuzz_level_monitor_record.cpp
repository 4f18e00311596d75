// Any bytes as a level-monitor record from a LAN master: the reader either refuses it and leaves the
// record as it was, or takes it with every checked field in its range and the path untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "settings/level_monitor_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLevelMonitor_settings r;
    r.m_strPath = "local.cfg";
    r.averageTime = 3.0;
    const bool taken = r.readLAN(data, size);
    if (std::strcmp(r.m_strPath, "local.cfg") != 0)
        __builtin_trap();
    if (!taken) {
        if (r.averageTime != 3.0 || r.numberOfSamples != 0)
            __builtin_trap();
        return 0;
    }
    if (size < 104 || !(r.averageTime > 0.0 && r.averageTime <= 1e9) || r.numberOfSamples < 1 ||
        r.numberOfSamples > 16000000 || !(r.minFrequency >= 0.0) || !std::isfinite(r.maxFrequency) ||
        r.weightType < 0 || r.weightType > 2 || r.waveRecorderBits < 8 || r.waveRecorderBits > 32)
        __builtin_trap();
    // Written again, the record gives the same bytes where it has fields and zeros elsewhere.
    unsigned char out[104];
    r.writeLAN(out);
    for (int i = 60; i < 64; ++i)
        if (out[i] != 0 || out[i + 40] != 0)
            __builtin_trap();
    if (std::memcmp(out, data, 60) != 0 || std::memcmp(out + 64, data + 64, 36) != 0)
        __builtin_trap();
    return 0;
}
