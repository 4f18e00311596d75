/*
 * Closes and rescales one detector's statistics after range merges, and resets a block's four
 * detectors together.
 */
#include "logging/spl_level_stats.h"

#include <algorithm>
#include <cmath>

void CSPL_LevelStats::finish() {
    blockSum = reserved > 0.0 ? std::sqrt(totalSum / reserved) : 0.0;
}

void CSPL_LevelStats::scale(double gainDB) {
    const double amplitude = std::pow(10.0, gainDB / 20.0);
    for (double* v : {&current, &minimum, &maximum, &minimumCopy, &maximumCopy, &blockSum})
        *v *= amplitude;
    // This sum holds squares, so it takes the power factor: 20 dB gives amplitudes x 10, the sum x
    // 100.
    totalSum *= std::pow(10.0, gainDB / 10.0);
}

void CSPL_LevelStats::resetFour(CSPL_LevelStats& sample, CSPL_LevelStats& impulse, CSPL_LevelStats& fast,
                                CSPL_LevelStats& slow) {
    for (CSPL_LevelStats* s : {&sample, &impulse, &fast, &slow})
        s->reset();
}
