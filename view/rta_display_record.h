#pragma once
// CRtaDisplayRecord: what the real-time analyser display shows of one channel's band analysis: the band
// count, the band centre frequencies and the band values.
#include <cstdint>

struct CRtaDisplayRecord {
    static constexpr int kMaxBands = 256;

    int32_t bandCount = 0;
    float centres[kMaxBands] = {};
    float values[kMaxBands] = {};
};
