#include "dsp/processing_blocks.h"

#include <cmath>

void CDualRangeBlock::combine(float* samples, int partnerOffset, int count, int channels) {
    if (!m_enable || channels != 2 || !samples)
        return;
    const float g = static_cast<float>(std::pow(10.0, m_dGain / 20.0));
    const float t = static_cast<float>(std::pow(10.0, m_dThreshold / 20.0));
    const float T = t * t;
    for (int i = 0; i < count; ++i) {
        float& x = samples[i];
        const float y = samples[i + partnerOffset];
        const bool over = x * x > T;
        auto replace = [&]() {
            const float x2 = x * x;
            if (m_nMode >= 2 && x2 > 0.8649f && y * y < 0.000625f)
                x = g * y - 0.01f * x;
            else
                x = g * y;
        };
        switch (m_nMode) {
        case 0:
            if (over)
                x = g * y;
            break;
        case 1:
        case 3:
            if (over) {
                if (m_nMode == 1)
                    x = g * y;
                else
                    replace();
                m_nHoldCounter = m_nHold;
            } else if (m_nHoldCounter > 0) {
                if (m_nMode == 1)
                    x = g * y;
                else
                    replace();
                --m_nHoldCounter;
            }
            break;
        case 2:
            if (over)
                replace();
            break;
        default:
            break;
        }
    }
}

CPeakingCutBlock::CPeakingCutBlock() {
    m_section.m_type = CBiquadBilinear::Peaking;
    m_section.m_enabled = 1;
    m_section.m_cascade = 0;
    m_section.m_f = 11300.0;
    m_section.m_G = -14.6;
    m_section.m_Q = 1.85;
}

void CPeakingCutBlock::process(float* samples, int count) {
    if (!m_enable || !samples || count <= 0)
        return;
    m_section.m_fs = m_sampleRate;
    m_section.process(samples, count);
    const double g = std::pow(10.0, m_dOutputGain / 20.0);
    if (g != 1.0)
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<float>(samples[i] * g);
}

CFourBandEQBlock::CFourBandEQBlock() {
    static const double f[4] = {4025, 4314, 6543, 10637};
    static const double G[4] = {-16.4, 2.22, -5.39, 3.74};
    static const double Q[4] = {4.0, 4.0, 3.0, 2.0};
    for (int i = 0; i < 4; ++i) {
        m_sections[i].m_type = CBiquadBilinear::Peaking;
        m_sections[i].m_enabled = 1;
        m_sections[i].m_cascade = 0;
        m_sections[i].m_f = f[i];
        m_sections[i].m_G = G[i];
        m_sections[i].m_Q = Q[i];
    }
}

int CFourBandEQBlock::processBands(float* samples, int count) {
    if (!m_enable || !samples || count <= 0)
        return 0;
    for (CBiquadBilinear& s : m_sections) {
        s.m_fs = m_sampleRate;
        s.process(samples, count);
    }
    return 4;
}
