#pragma once
// 100-bin distribution of a block with bin edges, percentages and a cumulative form.

class CDistributionHistogram {
public:
    static constexpr int kBins = 100;

    void fill(const float* values, int count);
    // fill, then every bin adds the bin before it.
    void fillCumulative(const float* values, int count);
    void fillCumulated(const float* values, int count) { fillCumulative(values, count); }
    double getEdge(int i) const { return (i >= 0 && i < kBins) ? m_edges[i] : 0.0; }
    double getPercentage(int i) const {
        return (i >= 0 && i < kBins && m_nTotal > 0) ? 100.0 * m_bins[i] / m_nTotal : 0.0;
    }
    int getBinCount() const { return m_nBinCount; }

    double m_dMin = 1e30;
    double m_dMax = -1e30;
    double m_bins[kBins] = {};
    double m_edges[kBins] = {};
    int m_nTotal = 0;
    int m_nBinCount = kBins;
};

// The level histogram of a curve of levels in dB.
typedef CDistributionHistogram CLevelDistribution;
