#include "dsp/level_limiter.h"

#include <cmath>

#include "dsp/float_array_stats.h"

namespace {

void SetupSmoothing(CIIRfilter& f, double tau, double rate) {
    f.setEnable(1);
    f.m_frequencyLow = 0.0;
    f.m_frequencyHigh = 1.0 / (6.2831852 * tau);
    f.m_order = 1;
    f.m_prototype = 1;
    f.m_sampleRate = rate;
}

double LevelOf(const std::vector<float>& v) {
    const double last = v.empty() ? 0.0 : v.back();
    return last > 0.0 ? std::sqrt(last) : 0.0;
}

} // namespace

CLevelLimiter::CLevelLimiter() : m_dUpper(std::pow(10.0, 0.87)), m_dTarget(std::pow(10.0, 0.745)) {}

void CLevelLimiter::process(float* x, int n) {
    if (!x || n <= 0 || !(m_dSampleRate > 0.0))
        return;
    m_work.assign(x, x + n);
    m_weighting.m_sampleRate = m_dSampleRate;
    m_weighting.process(m_work.data(), n);
    const double blockLevel = FloatArrayRms(m_work.data(), n);
    SquareFloatArray(m_work.data(), n);
    SetupSmoothing(m_fast, m_dFastTime, m_dSampleRate);
    SetupSmoothing(m_slow, m_dSlowTime, m_dSampleRate);
    m_fast.process(m_work.data(), n);
    m_dFastLevel = LevelOf(m_work);
    m_slow.process(m_work.data(), n);
    m_dSlowLevel = LevelOf(m_work);
    (void)blockLevel;

    // A loud channel (above the upper threshold) is limited like any other: its gain keeps stepping
    // down until the scaled level lies below 0.9 of the target, never back to 1 while it is loud.
    const double step = std::pow(0.7, n / 512.0);
    if (m_dSlowLevel > 0.9 * m_dTarget / m_dGain)
        m_dGain *= step;
    if (m_dSlowLevel < 0.7 * m_dTarget / m_dGain)
        m_dGain /= step;
    if (m_dSlowLevel < 0.9 * m_dTarget)
        m_dGain = 1.0;
    if (m_dGain > 1.0)
        m_dGain = 1.0;
    ScaleFloatArray(x, n, m_dGain);
}
