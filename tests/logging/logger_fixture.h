#pragma once
// A long-term logger filled in memory for the evaluation tests: widebands 0 Z, 1 A, 2 C, a band table
// and blocks whose records are those of a steady signal of a given RMS.
#include <cmath>
#include <cstdint>

#include "logging/spl_statistics.h"

namespace logger_fixture {

inline void Build(CSPL_Statistics& s, int64_t blocks, int widebands, int bands, int bandsPerOctave, double rate,
                  double interval, int64_t samplesPerBlock) {
    s.m_data.m_dSampleRate = rate;
    s.m_data.m_dIntervalFast = interval;
    s.m_data.m_nDataBlocks = blocks;
    s.m_data.m_nWidebandBlocks = widebands;
    s.m_data.m_bands.bandsPerOctave = bandsPerOctave;
    s.m_data.m_bands.setNumberOfBands(bands);
    for (int i = 0; i < bands; ++i) {
        const double step = bandsPerOctave == 1 ? 1.0 : 1.0 / 3.0;
        s.m_data.m_bands.setCenter(i, 1000.0 * std::pow(2.0, (i - (bandsPerOctave == 1 ? 5 : 17)) * step));
    }
    for (int i = 0; i < widebands && i < 10; ++i)
        s.m_data.m_widebandConfig[i].weighting = i;
    if (!s.allocateBlocks())
        return;
    s.m_data.m_nDataBlocksCnt = blocks;
    for (int64_t k = 0; k < blocks; ++k)
        s.getBlock(k)->samples = samplesPerBlock;
}

// The record of a steady signal of amplitude rms over a block of n samples.
inline CSPL_BlockLevels Steady(double rms, int64_t n) {
    CSPL_BlockLevels r;
    r.energyBlock = rms * rms * static_cast<double>(n);
    r.energyTotal = r.energyBlock;
    r.rmsFast = r.rmsSlow = rms;
    r.splMax = rms * std::sqrt(2.0);
    r.splMin = -r.splMax;
    for (CSPL_LevelStats* st : {&r.sampleStats, &r.impulseStats, &r.fastStats, &r.slowStats}) {
        st->current = rms;
        st->minimum = st->minimumCopy = rms;
        st->maximum = st->maximumCopy = rms;
        st->blockSum = rms;
        st->totalSum = rms * rms;
    }
    return r;
}

// Every wideband channel and band of block k steady at rms.
inline void SetAll(CSPL_Statistics& s, int64_t k, double rms) {
    const int64_t n = s.getBlockSamples(k);
    for (int w = 0; w < s.m_data.m_nWidebandsAllocated; ++w)
        s.setBlockRecord(k, w, -1, Steady(rms, n));
    for (int b = 0; b < s.m_data.m_nBandsAllocated; ++b)
        s.setBlockRecord(k, -1, b, Steady(rms, n));
}

inline void SetAllBlocks(CSPL_Statistics& s, double rms) {
    for (int64_t k = 0; k < s.m_data.m_nDataBlocksCnt.load(); ++k)
        SetAll(s, k, rms);
}

} // namespace logger_fixture
