#pragma once
// CSPL_StatisticsResult: the statistics of one wideband channel or band over a block range. sum holds
// the energy sum (also in energyTotal), the means of rmsFast and rmsSlow and the four merged detector
// records; minimum and maximum hold the extremes of the block values, maximum.splMax the peak.
#include <cstdint>

#include "logging/spl_block_levels.h"

class CSPL_StatisticsResult {
public:
    CSPL_StatisticsResult() { clear(); }
    // Sums 0; minima 1e99 and maxima -1e99 (energyBlock, rmsFast, rmsSlow, reserved; splMax of the
    // maximum record too); the four detector records reset.
    void clear();

    CSPL_BlockLevels sum;
    CSPL_BlockLevels minimum;
    CSPL_BlockLevels maximum;
    int64_t totalSamples = 0;
    // The blocks that took part (not skipped by markers).
    int64_t blocks = 0;
};
