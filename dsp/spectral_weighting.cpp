#include "dsp/spectral_weighting.h"

#include <cstdio>

#include "dsp/weighting_power.h"

void CSpectralWeighting::setup() {
    if (m_nBins < 0)
        m_nBins = 0;
    if (m_nAllocated < m_nBins) {
        m_gains.assign(static_cast<size_t>(m_nBins), 1.0f);
        m_nAllocated = m_nBins;
        m_dBuiltRate = -1.0;
    }
    if (m_nKind != m_nBuiltKind || m_dSampleRate != m_dBuiltRate || m_nBins != m_nBuiltBins) {
        m_dBuiltRate = m_dSampleRate;
        m_nBuiltBins = m_nBins;
        const double spacing = m_nBins > 0 ? m_dSampleRate / (2.0 * m_nBins) : 0.0;
        for (int i = 0; i < m_nBins; ++i)
            m_gains[static_cast<size_t>(i)] =
                m_nKind == 0 ? 1.0f : static_cast<float>(WeightingPower(m_nKind, i * spacing));
        m_nBuiltKind = m_nKind;
    }
    std::snprintf(m_name, sizeof m_name, "%s", m_nKind == 0 ? "none" : GetWeightingName(m_nKind).GetString());
}

int CSpectralWeighting::apply(float* powerSpectrum) const {
    if (m_nKind == 0 || !powerSpectrum)
        return 0;
    const int n = m_nBins < static_cast<int>(m_gains.size()) ? m_nBins : static_cast<int>(m_gains.size());
    for (int i = 0; i < n; ++i)
        powerSpectrum[i] *= m_gains[static_cast<size_t>(i)];
    return n;
}
