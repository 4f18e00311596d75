#pragma once
// The set-up and the block values of the kill test's loggers, shared by the test and its helper program.
#include <cstdint>

#include "logging/spl_statistics.h"

namespace kill_test {

constexpr int kChannels = 8;

// 00:00:57 with files of 60 s: the first file ends after 3 blocks.
inline CTime Start() {
    return CTime(2026, 1, 1, 0, 0, 57);
}

inline double Value(int channel, int64_t k) {
    return 0.001 * static_cast<double>(k + 1) + 1e-6 * static_cast<double>(channel);
}

inline void Configure(CSPL_Statistics& s, int channel) {
    CSPL_Statistics_data& d = s.m_data;
    d.m_dSampleRate = 1000.0;
    d.m_dIntervalFast = 1.0;
    d.m_dAutosaveInterval = 60.0;
    d.m_dLongtermDuration = 1e7;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    d.m_nWidebandBlocks = 3;
    d.m_bands.bandsPerOctave = 3;
    d.m_bands.setNumberOfBands(0);
    d.m_nChannel = channel;
    s.m_startThreads = false;
}

// Block k of a channel: every record steady at Value, as the analyser hands it over.
inline void Feed(CSPL_Statistics& s, int channel, int64_t k) {
    CSPL_Block* b = s.getBlock(k);
    b->samples = 1000;
    for (int r = 0; r < s.m_data.m_nWidebandsAllocated; ++r) {
        CSPL_BlockLevels& l = b->levels[r];
        l.clear();
        l.energyTotal = l.energyBlock = Value(channel, k) * Value(channel, k) * 1000.0;
        l.rmsFast = l.rmsSlow = Value(channel, k);
        l.splMax = Value(channel, k);
        l.splMin = -Value(channel, k);
        l.fastStats.maximum = Value(channel, k);
    }
    s.m_data.m_nDataBlocksCnt.fetch_add(1, std::memory_order_release);
    s.m_data.m_nBlocksSinceLastSave.fetch_add(1, std::memory_order_release);
}

} // namespace kill_test
