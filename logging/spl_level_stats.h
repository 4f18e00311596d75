#pragma once
// Statistics of one level detector over a block and over the whole measurement (8 doubles, 64 bytes;
// the block records store it as it is).
#include <algorithm>

class CSPL_LevelStats {
public:
    // Measurement reset: field 0 and the total sum 0, then the block reset. (Inline, as the block reset:
    // every record that is cleared or read resets four of them.)
    void reset() {
        reserved = 0.0;
        totalSum = 0.0;
        clearBlock();
    }
    // Block reset: current 0, minima 1e30, maxima -1e30, block sum 0; field 0 and the total sum stay.
    void clearBlock() {
        current = 0.0;
        minimum = minimumCopy = 1e30;
        maximum = maximumCopy = -1e30;
        blockSum = 0.0;
    }
    // Range merge: reserved counts the merged records; current and the extremes take g x the source's;
    // the total sum adds (g x source block RMS)^2; the block field is cleared until finish.
    // (Inline: the range evaluation merges four records per block and channel.)
    void merge(const CSPL_LevelStats& source, double gain) {
        reserved += 1.0;
        current += gain * source.current;
        minimum = std::min(minimum, gain * source.minimum);
        minimumCopy = std::min(minimumCopy, gain * source.minimumCopy);
        maximum = std::max(maximum, gain * source.maximum);
        maximumCopy = std::max(maximumCopy, gain * source.maximumCopy);
        const double rms = gain * source.blockSum;
        totalSum += rms * rms;
        blockSum = 0.0;
    }
    // Block field = sqrt(total sum / merged count); 0 when nothing was merged.
    void finish();
    // Current, extremes and block field x 10^(G/20), the total sum x 10^(G/10).
    void scale(double gainDB);
    // The measurement reset of four records one after the other (sample, impulse, fast, slow).
    static void resetFour(CSPL_LevelStats& sample, CSPL_LevelStats& impulse, CSPL_LevelStats& fast,
                          CSPL_LevelStats& slow);

    double reserved = 0.0;
    double current = 0.0;
    double minimum = 1e30;
    double maximum = -1e30;
    double minimumCopy = 1e30;
    double maximumCopy = -1e30;
    double blockSum = 0.0;
    double totalSum = 0.0;
};
static_assert(sizeof(CSPL_LevelStats) == 64, "the block records store 64 bytes");
