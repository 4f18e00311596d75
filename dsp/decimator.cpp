#include "dsp/decimator.h"

void CDecimator::init(int factor) {
    m_position = 0;
    m_factor = factor < 1 ? 1 : factor;
}

int CDecimator::process(float* samples, int count) {
    if (!samples || count <= 0)
        return 0;
    if (m_factor < 1)
        m_factor = 1;
    if (m_position >= count) {
        m_position -= count;
        return 0;
    }
    int kept = 0;
    int i = m_position;
    for (; i < count; i += m_factor)
        samples[kept++] = samples[i];
    m_position = i - count;
    return kept;
}
