#include "psychoacoustics/stream_filter_bank.h"

#include <cmath>
#include <cstddef>
#include <new>

CStreamFilterBank::~CStreamFilterBank() {
    Free();
}

void CStreamFilterBank::Free() {
    delete[] m_work;
    m_work = nullptr;
    for (float*& b : m_bandLevels) {
        delete[] b;
        b = nullptr;
    }
    m_capacity = 0;
}

int CStreamFilterBank::Setup(int capacity) {
    Free();
    const size_t n = capacity > 0 ? static_cast<size_t>(capacity) : 1;
    m_work = new (std::nothrow) float[n];
    bool ok = m_work != nullptr;
    for (float*& b : m_bandLevels) {
        b = new (std::nothrow) float[n];
        ok = ok && b;
    }
    if (!ok) {
        Free();
        return -2;
    }
    m_capacity = capacity > 0 ? capacity : 0;
    for (int band = 0; band < kLoudnessBands; ++band)
        for (int s = 0; s < 3; ++s) {
            SetupLoudnessSection(m_sections[band * 3 + s], band, s);
            CFirstOrderSmoother& smoother = m_smoothers[band * 3 + s];
            smoother.m_rate = m_inputRate;
            smoother.m_tau = LoudnessSmoothingTau(band);
            smoother.Init();
        }
    return 0;
}

int CStreamFilterBank::SquareAndSmoothBand(float* work, int count, int band) {
    if (m_timeVarying) {
        for (int n = 0; n < count; ++n)
            work[n] *= work[n];
        for (int s = 0; s < 3; ++s)
            m_smoothers[band * 3 + s].Process(work, work, count);
        return 0;
    }
    if (count <= 0)
        return -4;
    double sum = 0.0;
    for (int n = 0; n < count; ++n)
        sum += static_cast<double>(work[n]) * work[n];
    work[0] = static_cast<float>(sum / count);
    return 0;
}

int CStreamFilterBank::Process(const float* samples, int count) {
    if (count > m_capacity)
        return -1;
    if (!m_work)
        return -2;
    if (count < 0 || (count > 0 && !samples))
        return -1;
    const int step = m_timeVarying ? m_decimation : count;
    const int levels = m_timeVarying ? (m_decimation > 0 ? count / m_decimation : 0) : 1;
    for (int band = 0; band < kLoudnessBands; ++band) {
        CBiquadState* s = &m_sections[band * 3];
        s[0].Process(samples, m_work, count);
        s[1].Process(m_work, m_work, count);
        s[2].Process(m_work, m_work, count);
        const int r = SquareAndSmoothBand(m_work, count, band);
        if (r < 0)
            return r;
        for (int m = 0; m < levels; ++m)
            m_bandLevels[band][m] = static_cast<float>(
                10.0 * std::log10((static_cast<double>(m_work[m * step]) + 1e-12) * 2.5e9));
    }
    return 0;
}
