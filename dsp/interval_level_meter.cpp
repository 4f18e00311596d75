#include "dsp/interval_level_meter.h"

#include <cmath>

void CIntervalLevelMeter::reset() {
    m_dRms = m_dMin = m_dMax = m_dPeak = 0.0;
    m_dSum = 0.0;
    m_dRunMin = 1e100;
    m_dRunMax = -1e100;
    m_nRunMinInt = 2147483647;
    m_nRunMaxInt = -2147483647 - 1;
    m_nCountdown = -1;
    m_nSamplesPerInterval = -1;
}

void CIntervalLevelMeter::step(double v, double scale) {
    m_dSum += v * v;
    if (v > m_dRunMax)
        m_dRunMax = v;
    if (v < m_dRunMin)
        m_dRunMin = v;
    if (m_nCountdown == 0 && m_nSamplesPerInterval > 0) {
        m_dMin = m_dRunMin * scale;
        m_dMax = m_dRunMax * scale;
        m_dRms = std::sqrt(m_dSum / m_nSamplesPerInterval) * scale;
        m_dPeak = m_dMax > -m_dMin ? m_dMax : -m_dMin;
    }
    if (m_nCountdown < 1) {
        m_dRunMin = 1e100;
        m_dRunMax = -1e100;
        m_dSum = 0.0;
        m_nSamplesPerInterval = static_cast<int>(m_dInterval * m_dSampleRate);
        m_nCountdown = m_nSamplesPerInterval;
    }
    --m_nCountdown;
}

void CIntervalLevelMeter::processInt32(const int32_t* samples, int count) {
    if (!(m_dSampleRate > 0.0) || !samples)
        return;
    for (int i = 0; i < count; ++i)
        step(static_cast<double>(samples[i]), 1.0 / 2147483647.0);
}

void CIntervalLevelMeter::processFloat(const float* samples, int count) {
    if (!(m_dSampleRate > 0.0) || !samples)
        return;
    for (int i = 0; i < count; ++i)
        step(samples[i], 1.0);
}
