#include "psychoacoustics/time_varying_loudness_block.h"

#include "psychoacoustics/time_varying_loudness_core.h"

int CTimeVaryingLoudnessBlock::ProcessBlock(const float* samples, int count) {
    const int reserved = Reserve(count);
    if (reserved < 0) {
        m_count = reserved;
        return reserved;
    }
    if (m_outputRate > 0.0)
        m_decimation = static_cast<int>(m_inputRate / m_outputRate);
    CTimeVaryingLoudnessInput input;
    input.samples = samples;
    input.count = count;
    input.rate = m_inputRate;
    const int capacity = m_timeVarying ? (m_decimation > 0 ? count / m_decimation : 0) : 1;
    const double outputRate = m_timeVarying ? m_outputRate : 1.0;
    m_count = CalcTimeVaryingLoudnessBlock(input, m_diffuseField, m_timeVarying, 0.0, m_loudness, m_pattern,
                                           capacity, outputRate, m_bandLevels);
    if (m_count < 0)
        return m_count;
    if (m_impulsivenessFlag)
        CalcImpulsiveness();
    if (m_sharpnessFlag)
        CalcSharpnessSeries();
    return m_count;
}
