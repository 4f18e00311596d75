#include "dsp/histogram.h"

#include <cmath>

void CHistogram::scanRange(const float* values, int count) {
    m_dMin = 1e30;
    m_dMax = -1e30;
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        if (v < m_dMin)
            m_dMin = v;
        if (v > m_dMax)
            m_dMax = v;
    }
}

int CHistogram::binOf(double v) const {
    const double width = m_dMax - m_dMin;
    if (!(width > 0.0))
        return -1;
    const double b = std::floor((v - m_dMin) * (1.0 / width) * m_nBins);
    if (!(b >= 0.0) || b > m_nBins)
        return -1;
    const int bin = static_cast<int>(b);
    return bin == m_nBins ? m_nBins - 1 : bin;
}

void CHistogram::fill(const float* values, int count) {
    scanRange(values, count);
    for (int i = 0; i < m_nBins; ++i)
        m_bins[i] = 0.0;
    m_nTotal = 0;
    for (int i = 0; i < count; ++i) {
        const int b = binOf(values[i]);
        if (b >= 0) {
            m_bins[b] += 1.0;
            ++m_nTotal;
        }
    }
}

double CHistogram::getValueAtFraction(double x) const {
    if (x < 0.0 || x > 1.0)
        return 0.0;
    if (m_nBins <= 0)
        return m_dMax;
    const double target = x * m_nTotal;
    double s = 0.0;
    for (int i = 0; i < m_nBins; ++i) {
        if (s >= target)
            return m_dMin + (m_dMax - m_dMin) / m_nBins * i;
        s += m_bins[i];
    }
    return m_dMax;
}

void CHistogramIndexed::prepare(const float* values, int count) {
    if (count < 0)
        count = 0;
    scanRange(values, count);
    if (m_nIndexCapacity < count) {
        m_index.resize(static_cast<size_t>(count));
        m_nIndexCapacity = count;
    }
    for (int i = 0; i < count; ++i) {
        const int b = binOf(values[i]);
        m_index[static_cast<size_t>(i)] = b < 0 ? 0 : b;
    }
    m_nPrepared = count;
}

int CHistogramIndexed::fillRange(int start, int count) {
    for (int i = 0; i < m_nBins; ++i)
        m_bins[i] = 0.0;
    m_nTotal = 0;
    if (start < 0)
        start = 0;
    const int end = start + count < m_nPrepared ? start + count : m_nPrepared;
    for (int i = start; i < end; ++i) {
        m_bins[m_index[static_cast<size_t>(i)]] += 1.0;
        ++m_nTotal;
    }
    return m_nTotal;
}
