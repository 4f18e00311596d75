#include "dsp/distribution_histogram.h"

#include <cmath>

void CDistributionHistogram::fill(const float* values, int count) {
    m_dMin = 1e30;
    m_dMax = -1e30;
    // Values that are no finite number (the level of a silent block) are not counted: one of them
    // would make every bin edge infinite.
    int finite = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            continue;
        ++finite;
        if (values[i] < m_dMin)
            m_dMin = values[i];
        if (values[i] > m_dMax)
            m_dMax = values[i];
    }
    for (int i = 0; i < kBins; ++i)
        m_bins[i] = 0.0;
    m_nTotal = 0;
    if (finite <= 0)
        return;
    if (m_dMin == m_dMax) {
        for (int i = 0; i < kBins; ++i)
            m_edges[i] = m_dMin;
        m_bins[kBins / 2] = finite;
        m_nTotal = finite;
        return;
    }
    for (int i = 0; i < kBins; ++i)
        m_edges[i] = m_dMin + i * (m_dMax - m_dMin) / kBins;
    const double r = 1.0 / (m_dMax - m_dMin);
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]))
            continue;
        const double b = std::floor((values[i] - m_dMin) * r * kBins);
        if (!(b >= 0.0) || b > kBins)
            continue;
        const int bin = b == kBins ? kBins - 1 : static_cast<int>(b);
        m_bins[bin] += 1.0;
        ++m_nTotal;
    }
}

void CDistributionHistogram::fillCumulative(const float* values, int count) {
    fill(values, count);
    for (int i = 1; i < kBins; ++i)
        m_bins[i] += m_bins[i - 1];
}
