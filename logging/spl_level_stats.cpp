#include "logging/spl_level_stats.h"

void CSPL_LevelStats::reset() {
    reserved = 0.0;
    totalSum = 0.0;
    clearBlock();
}

void CSPL_LevelStats::clearBlock() {
    current = 0.0;
    minimum = minimumCopy = 1e30;
    maximum = maximumCopy = -1e30;
    blockSum = 0.0;
}
