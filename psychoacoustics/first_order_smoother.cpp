#include "psychoacoustics/first_order_smoother.h"

#include <cmath>

void CFirstOrderSmoother::Init() {
    m_d = std::exp(-1.0 / (m_tau * m_rate));
    m_oneMinusD = 1.0 - m_d;
    m_y = 0.0;
}

void CFirstOrderSmoother::Process(const float* in, float* out, int count) {
    double y = m_y;
    for (int n = 0; n < count; ++n) {
        y = m_oneMinusD * in[n] + m_d * y;
        out[n] = static_cast<float>(y);
    }
    m_y = y;
}
