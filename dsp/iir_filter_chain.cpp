#include "dsp/iir_filter_chain.h"

#include "dsp/kernel_cascade.h"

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

int CIIRfilterChain::stages() const {
    return !m_enable ? 0 : (m_stageCount < 0 ? 0 : (m_stageCount > kMaxStages ? kMaxStages : m_stageCount));
}

CIIRfilter* CIIRfilterChain::filteringStage(int i) {
    CIIRfilter* f = m_filters[i];
    if (!f)
        return nullptr;
    f->setEnable(1);
    f->prepare();
    return f->filters() ? f : nullptr;
}

int CIIRfilterChain::processScaled(float* samples, int count, double gain) {
    const int n = stages();
    if (!samples || count <= 0)
        return n;
    CKernelCascade k;
    auto flush = [&](double g) {
        k.multiplyGain(g);
        section_kernel::Run(k.cascade(samples), samples, count);
        k.storeHistories();
        k.clear();
    };
    for (int i = 0; i < n; ++i) {
        CIIRfilter* f = filteringStage(i);
        if (!f)
            continue;
        const int mark = k.count();
        const double markGain = k.gain();
        if (!f->addSections(k)) {
            // Longer than one kernel run: what was gathered before this stage runs first.
            k.truncate(mark, markGain);
            if (k.count() > 0)
                flush(1.0);
            if (!f->addSections(k)) {
                k.clear();
                f->process(samples, count);
            }
        }
    }
    flush(gain);
    return n;
}

bool CIIRfilterChain::gather(CKernelCascade& k, double gain, int maxSections) {
    k.clear();
    const int n = stages();
    for (int i = 0; i < n; ++i) {
        CIIRfilter* f = filteringStage(i);
        if (f && (!f->addSections(k) || k.count() > maxSections)) {
            k.clear();
            return false;
        }
    }
    k.multiplyGain(gain);
    return true;
}

void CIIRfilterChain::destroy() {
    for (auto& f : m_filters) {
        delete f;
        f = nullptr;
    }
}
