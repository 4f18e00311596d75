#include "dsp/fm_demodulator.h"

#include "dsp/math_constants.h"

#include <algorithm>
#include <cmath>

CFMDemodulator::CFMDemodulator() : m_I(kBufferLength, 0.0f), m_Q(kBufferLength, 0.0f) {
    update();
}

void CFMDemodulator::update() {
    m_cos = 1.0;
    m_sin = 0.0;
    m_prevI = m_prevQ = 0.0f;
    m_runningPeak = 0.0;
    m_peakCounter = 0;
    for (CBrontabLowpass* lp : {&m_lowpassI, &m_lowpassQ}) {
        lp->m_cutoffIndex = m_lowpassIndex;
        lp->m_order = m_lowpassOrder;
    }
    const double w = m_sampleRate > 0.0 ? 2.0 * kPi * m_f0 / m_sampleRate : 0.0;
    m_rotCos = std::cos(w);
    m_rotSin = std::sin(w);
    const double T[2] = {m_T1, m_T2};
    CBiquadBilinear* smoothers[2] = {&m_driftSmoother, &m_rmsSmoother};
    for (int i = 0; i < 2; ++i) {
        CBiquadBilinear& s = *smoothers[i];
        s.m_type = CBiquadBilinear::LowPass;
        s.m_cascade = 1;
        s.m_enabled = 1;
        s.m_fs = m_sampleRate;
        s.m_f = T[i] > 0.0 ? 1.0 / T[i] : 1.0;
        s.design();
    }
}

void CFMDemodulator::mixAndFilter(const float* samples, int n) {
    double c = m_cos, s = m_sin;
    for (int i = 0; i < n; ++i) {
        const double x = samples[i];
        m_I[static_cast<size_t>(i)] = static_cast<float>(x * c);
        m_Q[static_cast<size_t>(i)] = static_cast<float>(x * s);
        const double s2 = m_rotCos * s + m_rotSin * c;
        const double c2 = m_rotCos * c - m_rotSin * s;
        c = c2;
        s = s2;
    }
    // Keep the phasor on the unit circle over long runs.
    const double r = std::sqrt(c * c + s * s);
    if (r > 0.0) {
        c /= r;
        s /= r;
    }
    m_cos = c;
    m_sin = s;
    for (CBrontabLowpass* lp : {&m_lowpassI, &m_lowpassQ}) {
        lp->m_sampleRate = static_cast<int>(m_sampleRate);
        lp->m_cutoffIndex = m_lowpassIndex;
        lp->m_order = m_lowpassOrder;
    }
    m_lowpassI.process(m_I.data(), n);
    m_lowpassQ.process(m_Q.data(), n);
}

void CFMDemodulator::phaseSteps(float* samples, int n) {
    const double scale = m_sampleRate / (2.0 * kPi * m_f0);
    for (int i = 0; i < n; ++i) {
        float I = m_I[static_cast<size_t>(i)], Q = m_Q[static_cast<size_t>(i)];
        if (m_normalise == 1) {
            const float mag = std::sqrt(I * I + Q * Q);
            if (mag > 0.0f) {
                I /= mag;
                Q /= mag;
            }
        }
        // asin is defined on [-1, 1]; unnormalised pairs may step outside it.
        const float arg = std::min(1.0f, std::max(-1.0f, I * m_prevQ - Q * m_prevI));
        const float d = std::asin(arg);
        m_prevI = I;
        m_prevQ = Q;
        m_I[static_cast<size_t>(i)] = d;
        samples[i] = static_cast<float>(d * scale);
    }
}

int CFMDemodulator::demodulatePiece(float* samples, int n) {
    mixAndFilter(samples, n);
    if (m_fmOutput)
        phaseSteps(samples, n);
    if (m_amOutput) {
        for (int i = 0; i < n; ++i) {
            const float I = m_I[static_cast<size_t>(i)], Q = m_Q[static_cast<size_t>(i)];
            samples[i] = std::sqrt(I * I + Q * Q);
        }
        return n;
    }
    return 0;
}

int CFMDemodulator::demodulate(float* samples, int count) {
    if (!samples || count <= 0)
        return 0;
    m_lastBlockLength = count;
    int written = 0;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kBufferLength);
        written += demodulatePiece(samples + done, n);
        done += n;
    }
    return written == count ? count : 0;
}

void CFMDemodulator::wowPiece(float* v, int n) {
    mixAndFilter(v, n);
    phaseSteps(v, n);
    if (m_weighted) {
        m_weighting.m_sampleRate = static_cast<int>(m_sampleRate);
        m_weighting.process(v, n);
    }
    const double scale = m_sampleRate / (2.0 * kPi * m_f0);
    m_driftSmoother.m_fs = m_sampleRate;
    m_rmsSmoother.m_fs = m_sampleRate;
    m_driftSmoother.process(m_I.data(), n);
    m_drift = m_I[static_cast<size_t>(n) - 1] * scale;
    for (int i = 0; i < n; ++i) {
        const double x = m_weighted ? v[i] : v[i] - m_drift;
        m_Q[static_cast<size_t>(i)] = static_cast<float>(x * x);
    }
    m_rmsSmoother.process(m_Q.data(), n);
    m_rms = std::sqrt(std::max(0.0f, m_Q[static_cast<size_t>(n) - 1]));
    float best = 0.0f;
    for (int i = 0; i < n; ++i)
        if (std::fabs(v[i]) > std::fabs(best))
            best = v[i];
    if (std::fabs(best) > std::fabs(m_runningPeak))
        m_runningPeak = best;
    m_peakCounter += n;
    if (m_peakInterval * m_sampleRate <= m_peakCounter) {
        m_peak = std::fabs(m_runningPeak);
        m_runningPeak = 0.0;
        m_peakCounter = 0;
    }
    if (m_absoluteOutput)
        for (int i = 0; i < n; ++i)
            v[i] = static_cast<float>(m_f0 + m_f0 * v[i]);
}

void CFMDemodulator::wowAndFlutter(float* samples, int count) {
    if (!samples || count <= 0)
        return;
    m_lastBlockLength = count;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, kBufferLength);
        wowPiece(samples + done, n);
        done += n;
    }
}
