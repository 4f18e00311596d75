#include "dsp/iir_filter_chain.h"

CIIRfilterChain::CIIRfilterChain() {
    for (int i = 0; i < kMaxStages; ++i) {
        m_frequencyLow[i] = 0.0;
        m_frequencyHigh[i] = 0.0;
        m_prototype[i] = 1;
        m_order[i] = 2;
        m_ripple[i] = 0.5;
        m_filters[i] = nullptr;
    }
}

void CIIRfilterChain::build() {
    const int n = m_stageCount < 0 ? 0 : (m_stageCount > kMaxStages ? kMaxStages : m_stageCount);
    for (int i = 0; i < n; ++i) {
        if (!m_filters[i])
            m_filters[i] = new CIIRfilter();
        CIIRfilter* f = m_filters[i];
        f->m_sampleRate = m_sampleRate;
        f->m_order = m_order[i];
        f->m_frequencyLow = m_frequencyLow[i];
        f->m_frequencyHigh = m_frequencyHigh[i];
        f->m_ripple = m_ripple[i];
        f->m_prototype = m_prototype[i];
    }
}

int CIIRfilterChain::process(float* samples, int count) {
    if (!m_enable)
        return 0;
    const int n = m_stageCount < 0 ? 0 : (m_stageCount > kMaxStages ? kMaxStages : m_stageCount);
    for (int i = 0; i < n; ++i) {
        if (!m_filters[i])
            continue;
        m_filters[i]->setEnable(1);
        m_filters[i]->process(samples, count);
    }
    return n;
}

void CIIRfilterChain::destroy() {
    for (auto& f : m_filters) {
        delete f;
        f = nullptr;
    }
}
