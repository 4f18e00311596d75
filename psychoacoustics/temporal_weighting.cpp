#include "psychoacoustics/temporal_weighting.h"

#include <cstddef>
#include <initializer_list>
#include <new>

CTemporalWeighting::~CTemporalWeighting() {
    Free();
}

void CTemporalWeighting::Free() {
    delete[] m_short;
    delete[] m_long;
    m_short = m_long = nullptr;
    m_capacity = 0;
}

int CTemporalWeighting::Setup(int capacity) {
    Free();
    const size_t n = capacity > 0 ? static_cast<size_t>(capacity) : 1;
    m_short = new (std::nothrow) float[n];
    m_long = new (std::nothrow) float[n];
    if (!m_short || !m_long) {
        Free();
        return -2;
    }
    m_capacity = capacity > 0 ? capacity : 0;
    m_shortSmoother.m_tau = 0.0035;
    m_longSmoother.m_tau = 0.07;
    for (CInterpolatingSmoother* s : {&m_shortSmoother, &m_longSmoother}) {
        s->m_rate = m_rate;
        s->m_factor = 24;
        s->Init();
    }
    return 0;
}

int CTemporalWeighting::Apply(float* values, int count) {
    if (count > m_capacity || !m_short)
        return -1;
    if (count <= 0)
        return 0;
    m_shortSmoother.Process(values, m_short, count);
    m_longSmoother.Process(values, m_long, count);
    for (int m = 0; m < count; ++m)
        values[m] = static_cast<float>(0.47 * m_short[m] + 0.53 * m_long[m]);
    return 0;
}
