#include "dsp/weighting_filters.h"

#include <cmath>

#include "dsp/kernel_cascade.h"
#include "dsp/section_kernel.h"

void CWeightingFilter::setStage(int i, double low, double high, int order, int prototype, double ripple) {
    m_chain.m_frequencyLow[i] = low;
    m_chain.m_frequencyHigh[i] = high;
    m_chain.m_order[i] = order;
    m_chain.m_prototype[i] = prototype;
    m_chain.m_ripple[i] = ripple;
}

void CWeightingFilter::ensureDesigned() {
    if (m_sampleRate == m_designedRate)
        return;
    m_designedRate = m_sampleRate;
    designStages();
    m_chain.m_sampleRate = m_sampleRate;
    m_chain.m_enable = 1;
    m_chain.build();
}

void CWeightingFilter::process(float* samples, int count) {
    if (!samples || count <= 0 || !(m_sampleRate > 0.0))
        return;
    ensureDesigned();
    if (!hasPostProcess()) {
        m_chain.processScaled(samples, count, m_gain);
        return;
    }
    m_chain.process(samples, count);
    postProcess(samples, count);
    if (m_gain != 1.0)
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<float>(samples[i] * m_gain);
}

void CWeightingFilter::processSideBySide(CWeightingFilter* const* filters, float* const* samples, int n,
                                         int count) {
    if (!filters || !samples || count <= 0)
        return;
    constexpr int kWidth = section_kernel::kLaneWidth;
    for (int first = 0; first < n; first += kWidth) {
        CKernelCascade k[kWidth];
        section_kernel::Cascade cascades[kWidth];
        float* blocks[kWidth];
        int lanes = 0;
        for (int i = first; i < n && i < first + kWidth; ++i) {
            CWeightingFilter* f = filters[i];
            if (!f || !samples[i] || !(f->m_sampleRate > 0.0))
                continue;
            // A weighting with a step after its chain runs its own process.
            if (f->hasPostProcess()) {
                f->process(samples[i], count);
                continue;
            }
            f->ensureDesigned();
            if (!f->m_chain.gather(k[lanes], f->m_gain, section_kernel::kLaneSections)) {
                f->process(samples[i], count);
                continue;
            }
            blocks[lanes] = samples[i];
            cascades[lanes] = k[lanes].cascade(samples[i]);
            ++lanes;
        }
        if (lanes == 0)
            continue;
        section_kernel::LaneGroup group;
        section_kernel::PackLanes(cascades, lanes, group);
        section_kernel::RunLanesApart(group, blocks, blocks, count);
        section_kernel::UnpackHistories(group, cascades, lanes);
        for (int l = 0; l < lanes; ++l)
            k[l].storeHistories();
    }
}

double CWeightingFilter::powerResponse(double f) {
    if (!(m_sampleRate > 0.0))
        return 0.0;
    ensureDesigned();
    double p = m_gain * m_gain;
    for (int i = 0; i < m_chain.m_stageCount; ++i)
        if (CIIRfilter* filter = m_chain.m_filters[i]) {
            const double m = filter->magnitudeAt(f);
            p *= m * m;
        }
    return p;
}

void CWeightingA::designStages() {
    m_chain.m_stageCount = 5;
    setHighPass(0, 10.0);
    setHighPass(1, 30.598997);
    setHighPass(2, 107.65265);
    setHighPass(3, 737.86223);
    setLowPass(4, m_sampleRate > 80000.0 ? 7594.217 : 8394.217);
}

namespace {
bool Near96k(double rate) {
    return std::fabs(rate - 96000.0) <= 10.0;
}
} // namespace

void CWeightingAU::designStages() {
    m_chain.m_stageCount = 5;
    setHighPass(0, 30.598997);
    setHighPass(1, 107.65265);
    setHighPass(2, 737.86223);
    setLowPass(3, m_sampleRate > 80000.0 ? 7594.217 : 8394.217);
    if (Near96k(m_sampleRate))
        setLowPass(4, 12694.217, 5);
    else
        setLowPass(4, 12594.217, 6);
}

void CWeightingU::designStages() {
    m_chain.m_stageCount = 1;
    if (Near96k(m_sampleRate))
        setLowPass(0, 12694.217, 5);
    else
        setLowPass(0, 12594.217, 6);
}

void CWeightingUS1::designStages() {
    m_chain.m_stageCount = 1;
    setStage(0, 12100.0, 1000000.0, 7);
}

void CWeightingC::designStages() {
    const double rate = m_sampleRate;
    m_chain.m_stageCount = rate >= 50000.0 ? 4 : 3;
    setHighPass(0, 17.0);
    setHighPass(1, 24.598997);
    setLowPass(2, rate >= 120000.0 ? 9194.217 : (rate >= 50000.0 ? 8594.217 : 7994.217));
    if (rate >= 50000.0)
        setLowPass(3, rate >= 120000.0 ? 19000.0 : 22000.0);
}

void CWeightingITU468::designStages() {
    const double rate = m_sampleRate;
    if (rate <= 46050.0) {
        m_highPass = 16000, m_lowPass = 10300, m_peakGain = 1.2, m_peakFrequency = 7000, m_peakQ = 1.0,
        m_gainDb = 29.8;
    } else if (rate <= 72000.0) {
        m_highPass = 16000, m_lowPass = 10300, m_peakGain = 1.8, m_peakFrequency = 8000, m_peakQ = 1.0,
        m_gainDb = 28.56;
    } else if (rate <= 144000.0) {
        m_highPass = 16000, m_lowPass = 8000, m_peakGain = 9.3, m_peakFrequency = 10000, m_peakQ = 1.0,
        m_gainDb = 24.97;
    } else {
        m_highPass = 9800, m_lowPass = 6350, m_peakGain = 9.1, m_peakFrequency = 9300, m_peakQ = 1.2,
        m_gainDb = 20.2;
    }
    setHighPass(0, m_highPass);
    if (rate > 144000.0) {
        m_chain.m_stageCount = 5;
        setStage(1, 0.0, m_lowPass, 2, 2, 0.2);
        for (int i = 2; i < 5; ++i)
            setLowPass(i, m_lowPass);
    } else {
        m_chain.m_stageCount = 6;
        for (int i = 1; i < 6; ++i)
            setLowPass(i, m_lowPass);
    }
    m_peak.m_type = CBiquadBilinear::Peaking;
    m_peak.m_enabled = 1;
    m_peak.m_cascade = 0;
    m_peak.m_fs = rate;
    m_peak.m_f = m_peakFrequency;
    m_peak.m_G = m_peakGain;
    m_peak.m_Q = m_peakQ;
    // Only on a change: a design clears the section's state, which runs on across blocks.
    if (m_peak.needsDesign())
        m_peak.design();
    m_gain = std::pow(10.0, m_gainDb / 20.0);
}

void CWeightingITU468::process(float* samples, int count) {
    // The parameters follow the rate on every call; the stage filters redesign only on a change.
    m_designedRate = -2.0;
    CWeightingFilter::process(samples, count);
}

void CWeightingITU468::postProcess(float* samples, int count) {
    m_peak.process(samples, count);
}

double CWeightingITU468::powerResponse(double f) {
    const double chain = CWeightingFilter::powerResponse(f);
    const double peak = m_peak.response(f);
    return chain * peak * peak;
}
