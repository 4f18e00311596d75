#include "audio/integrator.h"

void CIntegrator::integrate(float* samples, int count) {
    if (m_dSampleRate != m_dLastSampleRate)
        m_fState = 0.0f;
    m_dLastSampleRate = m_dSampleRate;
    // A rate of 0 (never set) would make the period infinite and fill the block with infinities.
    if (!samples || count <= 0 || !(m_dSampleRate > 0.0))
        return;
    const float period = static_cast<float>(1.0 / m_dSampleRate);
    float state = m_fState;
    for (int i = 0; i < count; ++i) {
        state = state + samples[i] * period;
        samples[i] = state;
    }
    m_fState = state;
}
