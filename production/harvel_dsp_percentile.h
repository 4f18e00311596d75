#pragma once
// CHarvelDSPpercentile: the histogram of absolute sample values over one measurement and the quantile
// taken from it. The histogram's range follows the loudest block seen: a louder block rescales what
// was counted so far into its range instead of clipping it. The counts are 64-bit: the station feeds
// the histogram through the whole start wait, which may last a day (4e9 samples at 48 kHz).
#include <cstdint>

class CHarvelDSPpercentile {
public:
    static constexpr int N = 1000;

    CHarvelDSPpercentile() { Reset(); }

    void Reset();
    void AddBlock(const float* samples, int count);
    // The cumulative distribution of the histogram, normalised to its last bin.
    void accumulate();
    // The first bin whose cumulative share reaches level, as a fraction of the bins; 0 when level is
    // not inside (0, 1) or no bin reaches it.
    float GetPercentile(float level) const;

    int m_nBins = N;
    float m_fRangeLow = 0.0f;
    float m_fRangeHigh = 0.0f;
    int64_t m_histogram[N];
    double m_cumulative[N];
    int64_t m_blockHistogram[N];
    float m_fBlockMin = 0.0f;
    float m_fBlockMax = 0.0f;
};
