#include "dsp/envelope_detector.h"

#include <cmath>

CEnvelopeDetector::CEnvelopeDetector() {
    m_filter.m_stageCount = 1;
    m_filter.m_frequencyLow[0] = 0.0;
    m_filter.m_frequencyHigh[0] = 20.0 / 3.0;
    m_filter.m_order[0] = 1;
    m_filter.m_prototype[0] = 1;
    m_filter.m_enable = 1;
    m_filter.build();
}

void CEnvelopeDetector::process(float* values, int count) {
    if (!values || count <= 0 || !(m_dSampleRate > 0.0))
        return;
    track(values, count);
    m_filter.m_sampleRate = m_dSampleRate;
    m_filter.build();
    m_filter.process(values, count);
}

CIIRfilter* CEnvelopeDetector::smoothing() {
    if (!(m_dSampleRate > 0.0) || m_filter.m_stageCount != 1 || !m_filter.m_enable)
        return nullptr;
    m_filter.m_sampleRate = m_dSampleRate;
    m_filter.build();
    CIIRfilter* f = m_filter.m_filters[0];
    if (f) {
        // As the chain runs its stages.
        f->setEnable(1);
        f->prepare();
    }
    return f;
}

void CEnvelopeDetector::prepareTrack() {
    if (m_dLastSampleRate == m_dSampleRate)
        return;
    m_dState = 0.0;
    m_dLastSampleRate = m_dSampleRate;
    m_dAttack = (2.72e-5 / m_dAttackTime) * 44100.0 / m_dSampleRate;
    m_dRelease = (2.72e-5 / m_dReleaseTime) * 44100.0 / m_dSampleRate;
}

void CEnvelopeDetector::track(float* values, int count) {
    if (!values || count <= 0 || !(m_dSampleRate > 0.0))
        return;
    prepareTrack();
    // A select rather than a branch: the rectified signal crosses the state at random.
    const double attack = m_dAttack, release = m_dRelease;
    double state = m_dState;
    for (int i = 0; i < count; ++i) {
        const double x = std::fabs(values[i]);
        const double rate = x > state ? attack : release;
        state += (x - state) * rate;
        values[i] = static_cast<float>(state);
    }
    m_dState = state;
}
