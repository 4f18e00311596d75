#include "dsp/phasor.h"

#include <cmath>

void CPhasor::setFrequency(double f, double fs) {
    if (!(fs > 0.0))
        return;
    const double w = f * static_cast<double>(6.2831855f) / fs;
    m_cos = std::cos(w);
    m_sin = std::sin(w);
}

int CPhasor::generate(float* buffer, int count, int start, int stride) {
    if (!buffer || count <= 0)
        return 0;
    // Back to unit length so that rounding cannot make the tone grow or fade over hours.
    const double r = std::sqrt(m_x * m_x + m_y * m_y);
    if (r > 0.0) {
        m_x /= r;
        m_y /= r;
    } else {
        m_x = 0.0;
        m_y = 1.0;
    }
    long index = start;
    for (int i = 0; i < count; ++i) {
        const double x = m_x * m_cos - m_y * m_sin;
        const double y = m_x * m_sin + m_y * m_cos;
        m_x = x;
        m_y = y;
        buffer[index] = static_cast<float>(x);
        index += stride;
    }
    return count;
}
