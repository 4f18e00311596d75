#pragma once
// Level statistics from histograms: 2000 equal bins between a block's minimum and maximum.
#include <vector>

class CHistogram {
public:
    static constexpr int kBins = 2000;

    // Scans minimum and maximum of the block, then bins every value. A block of equal values bins
    // nothing (there is no width to divide by).
    void fill(const float* values, int count);
    // The value below which the share x of the samples lies; 0 for x outside 0..1.
    double getValueAtFraction(double x) const;
    // The value exceeded by the share x of the samples.
    double getExceeded(double x) const { return getValueAtFraction(1.0 - x); }

    double m_dMin = 1e30;
    double m_dMax = -1e30;
    int m_nBins = kBins;
    double m_bins[kBins] = {};
    int m_nTotal = 0;

protected:
    void scanRange(const float* values, int count);
    // Bin of a value, or -1 when it falls outside the bins (or the range has no width).
    int binOf(double v) const;
};

// Keeps each sample's bin so that windows of a long series can be counted on common bins.
class CHistogramIndexed : public CHistogram {
public:
    // Bins of all values over their common range. When all values are equal they all share bin 0.
    void prepare(const float* values, int count);
    // Clears the bins and counts the samples start .. start + count - 1; returns the total.
    int fillRange(int start, int count);

    int m_nIndexCapacity = 0;
    std::vector<int> m_index;
    int m_nPrepared = 0;
};
