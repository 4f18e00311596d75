#include "dsp/parametric_eq.h"

#include <cmath>

#include "common/number_files.h"

CParametricEQ::CParametricEQ() {
    m_sampleRate = 0.0;
    m_designedRate = -1.0;
}

CBiquadBilinear& CParametricEQ::addSection() {
    auto s = std::make_unique<CBiquadBilinear>();
    s->m_type = CBiquadBilinear::Peaking;
    s->m_f = 0.0;
    s->m_G = 0.0;
    s->m_Q = std::sqrt(2.0);
    s->m_enabled = 1;
    m_sections.push_back(std::move(s));
    m_nSections = static_cast<int>(m_sections.size());
    return *m_sections.back();
}

int CParametricEQ::load(const CString& path) {
    std::vector<float> f(kMaxLines), g(kMaxLines), q(kMaxLines, static_cast<float>(kDefaultQuality));
    const int n = ReadFloatXYZ(path, f.data(), g.data(), q.data(), kMaxLines);
    if (n < 0)
        return -1;
    m_sections.clear();
    m_nSections = 0;
    m_dGain = 0.0;
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(f[i]) || !std::isfinite(g[i]) || !std::isfinite(q[i]))
            continue;
        if (f[i] > 0) {
            CBiquadBilinear& s = addSection();
            s.m_f = f[i];
            s.m_G = g[i];
            s.m_Q = q[i];
        } else {
            m_dGain = g[i];
        }
    }
    return m_nSections;
}

int CParametricEQ::processBlock(float* samples, int count) {
    if (!m_enable || !samples || count <= 0)
        return 0;
    if (m_dGain != 0.0) {
        const float gain = static_cast<float>(std::pow(10.0, m_dGain / 20.0));
        for (int i = 0; i < count; i++)
            samples[i] *= gain;
    }
    for (auto& s : m_sections) {
        s->m_fs = m_sampleRate;
        s->process(samples, count);
    }
    m_designedRate = m_sampleRate;
    return m_nSections;
}

double CParametricEQ::magnitudeAt(double f) const {
    double m = 1.0;
    for (const auto& s : m_sections) {
        // A designed copy, so that the running section keeps its state.
        CBiquadBilinear probe;
        probe.m_type = s->m_type;
        probe.m_f = s->m_f;
        probe.m_G = s->m_G;
        probe.m_Q = s->m_Q;
        probe.m_cascade = s->m_cascade;
        probe.m_fs = m_sampleRate;
        probe.design();
        m *= probe.response(f);
    }
    return m;
}
