/*
 * Puts a result into its neutral starting state: every record is zeroed first, then the fields
 * that track extremes are overwritten.
 */
#include "logging/spl_statistics_result.h"

void CSPL_StatisticsResult::clear() {
    for (CSPL_BlockLevels* r : {&sum, &minimum, &maximum}) {
        r->energyTotal = r->energyBlock = r->rmsFast = r->rmsSlow = r->reserved = 0.0;
        r->splMin = r->splMax = 0.0;
        CSPL_LevelStats::resetFour(r->sampleStats, r->impulseStats, r->fastStats, r->slowStats);
    }
    // Must come after the loop, which zeroes these same fields.
    minimum.energyBlock = minimum.rmsFast = minimum.rmsSlow = minimum.reserved = 1e99;
    maximum.energyBlock = maximum.rmsFast = maximum.rmsSlow = maximum.reserved = maximum.splMax = -1e99;
    totalSamples = 0;
    blocks = 0;
}
