#include "plot/windows/data_view_curve_data.h"

#include <cstddef>

#include "dsp/float_array_stats.h"

void CDataViewCurveData::Attach(int count, float* x, float* y) {
    m_ownedX.clear();
    m_ownedY.clear();
    m_capacity = 0;
    m_count = count > 0 ? count : 0;
    m_x = x;
    m_y = y;
}

void CDataViewCurveData::Allocate(int count) {
    const int n = count > 0 ? count : 0;
    m_ownedX.assign(static_cast<size_t>(n), 0.0f);
    m_ownedY.assign(static_cast<size_t>(n), 0.0f);
    m_capacity = n;
    m_count = n;
    m_x = m_ownedX.data();
    m_y = m_ownedY.data();
}

double CDataViewCurveData::GetX(int i) const {
    return m_x ? m_x[i] : i * m_spacing;
}

void CDataViewCurveData::ComputeRange() {
    if (m_count < 1 || !m_y) {
        m_firstX = m_lastX = m_minY = m_maxY = 0.0;
        return;
    }
    m_firstX = GetX(0);
    m_lastX = GetX(m_count - 1);
    float lo = 0.0f, hi = 0.0f;
    FindMinMax(m_y, m_count, &lo, &hi);
    m_minY = lo;
    m_maxY = hi;
}
