#include "room/speech_level_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CSpeechLevelMeter::CSpeechLevelMeter() {
    Reset();
}

void CSpeechLevelMeter::Reset() {
    // A block is at least one sample long, also at rates below 50 Hz or before a rate is set.
    m_nBlockLength = std::max(1, static_cast<int>(m_dBlockDuration * m_dSampleRate));
    m_nLeft = m_nBlockLength;
    m_dBlockEnergy = 0.0;
    m_dTotalEnergy = 0.0;
    m_nTotalSamples = 0;
    m_nBlocks = 0;
    m_dBinWidth = (kMaxLevel - kMinLevel) / kBins;
    std::fill(m_bins, m_bins + kBins, 0);
}

int CSpeechLevelMeter::BinIndex(double level) const {
    if (!(level > kMinLevel))
        return 0; // -inf, NaN and everything at or below the bottom
    if (level >= kMaxLevel)
        return kBins - 1;
    const int i = static_cast<int>((level - kMinLevel) / m_dBinWidth);
    return std::clamp(i, 0, kBins - 1);
}

void CSpeechLevelMeter::Process(const float* x, int count) {
    if (count <= 0 || !x || !m_bEnable)
        return;
    m_weighting.m_sampleRate = m_dSampleRate;
    while (count > 0) {
        const int n = std::min(count, kChunk);
        std::memcpy(m_buffer, x, sizeof(float) * static_cast<size_t>(n));
        m_weighting.process(m_buffer, n);
        for (int i = 0; i < n; ++i) {
            const double s = static_cast<double>(m_buffer[i]) * m_buffer[i];
            m_dBlockEnergy += s;
            m_dTotalEnergy += s;
            ++m_nTotalSamples;
            if (--m_nLeft <= 0) {
                const double level = 10.0 * std::log10(m_dBlockEnergy / m_nBlockLength);
                ++m_bins[BinIndex(level)];
                ++m_nBlocks;
                m_dBlockEnergy = 0.0;
                m_nLeft = m_nBlockLength;
            }
        }
        x += n;
        count -= n;
    }
}

double CSpeechLevelMeter::GetLeq() const {
    // Before the first sample there is no level: the bottom of the meter's range, where its histogram
    // counts silence, rather than 0 / 0.
    if (m_nTotalSamples <= 0)
        return kMinLevel;
    return 10.0 * std::log10(m_dTotalEnergy / static_cast<double>(m_nTotalSamples));
}

double CSpeechLevelMeter::GetSpeechLevel() const {
    double level = GetLeq();
    if (!(level - 14.0 > kMinLevel) || m_nBlocks < 1)
        return level;
    for (int pass = 0; pass < 10; ++pass) {
        double energy = 0.0;
        double n = 0.0;
        for (int j = BinIndex(level - 14.0); j < kBins; ++j) {
            if (m_bins[j] < 1)
                continue;
            energy += m_bins[j] * std::pow(10.0, (j * m_dBinWidth + kMinLevel) / 10.0);
            n += m_bins[j];
        }
        level = 10.0 * std::log10(energy / n);
        if (level - 14.0 <= kMinLevel)
            break;
    }
    return level;
}
