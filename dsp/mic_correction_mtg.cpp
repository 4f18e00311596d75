#include "dsp/mic_correction_mtg.h"

void CMicCorrectionMTG::prepare() {
    m_section.m_enabled = 1;
    m_section.m_type = CBiquadBilinear::Peaking;
    m_section.m_cascade = 0;
    m_section.m_fs = m_sampleRate;
    m_section.m_f = m_frequency;
    m_section.m_G = -m_gain_dB;
    m_section.m_Q = m_Q;
    // A design clears the section's state: only when a value changed, not every block.
    if (m_section.needsDesign())
        m_section.design();
}

void CMicCorrectionMTG::process(float* samples, int count) {
    if (!m_enable || !samples || count <= 0 || !(m_sampleRate > 0.0))
        return;
    prepare();
    m_section.process(samples, count);
}

double CMicCorrectionMTG::response(double frequency) {
    if (!(m_sampleRate > 0.0))
        return 1.0;
    prepare();
    return m_section.response(frequency);
}

void CMicCorrectionMTG::reset() {
    m_section.m_section[0].clearState();
    m_section.m_section[1].clearState();
}
