#include "dsp/reverb_effect.h"

#include "dsp/reverb.h"

CReverbEffect::~CReverbEffect() { ReverbFree(m_pReverb); }

void CReverbEffect::create() {
    ReverbFree(m_pReverb);
    m_pReverb = nullptr;
    float decay = 0.0f;
    if (m_nKind == 1)
        decay = 7.0f;
    else if (m_nKind == 2)
        decay = 2.0f;
    else
        return;
    m_pReverb = ReverbCreate(static_cast<int>(m_dSampleRate), 300.0f, 50.0f, decay, 0.5f, 15.0f, 0.5f, 0.5f, 0.5f);
}

void CReverbEffect::process(float* block, int count) {
    if (!m_bOn || !block)
        return;
    if (!m_pReverb)
        create();
    if (!m_pReverb)
        return;
    for (int i = 0; i < count; ++i) {
        float left = 0.0f;
        ReverbProcess(m_pReverb, block[i], &left, nullptr);
        block[i] = left;
    }
}
