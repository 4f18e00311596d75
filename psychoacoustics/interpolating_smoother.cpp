#include "psychoacoustics/interpolating_smoother.h"

#include <cmath>

void CInterpolatingSmoother::Init() {
    m_d = std::exp(-1.0 / (m_factor * m_rate * m_tau));
    m_oneMinusD = 1.0 - m_d;
    m_y = 0.0;
    m_lastInput = 0.0f;
    m_firstCall = 1;
}

void CInterpolatingSmoother::Process(const float* in, float* out, int count) {
    double y = m_y;
    double p = m_lastInput;
    for (int m = 0; m < count; ++m) {
        const double x = in[m];
        y = m_oneMinusD * p + m_d * y;
        out[m] = static_cast<float>(y);
        for (int k = 1; k < m_factor; ++k)
            y = m_oneMinusD * (p + k * (x - p) / m_factor) + m_d * y;
        p = x;
    }
    if (count > 0) {
        m_y = y;
        m_lastInput = static_cast<float>(p);
        m_firstCall = 0;
    }
}
