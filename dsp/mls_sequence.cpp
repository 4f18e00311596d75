#include "dsp/mls_sequence.h"

#include "dsp/mls_taps.h"

#include <cstddef>

CMLSSequence::~CMLSSequence() { delete[] m_pSamples; }

void CMLSSequence::GenerateSequence(int length, int sampleType, int value) {
    if (length > 1500000)
        return;
    const int m = MLSOrderOfLength(length);
    if (m < 4)
        return;
    m_nValue = value;
    m_nSampleType = sampleType;
    m_nLength = length;
    delete[] m_pSamples;
    m_pSamples = new int16_t[static_cast<size_t>(length)];

    const unsigned mask = MLSTapMask(m);
    const unsigned full = (1u << m) - 1u;
    unsigned reg = 1; // stage 1 set, all others clear
    for (int i = 0; i < length; ++i) {
        const int bit = static_cast<int>(reg & 1u);
        const unsigned feedback = static_cast<unsigned>(__builtin_parity(reg & mask));
        reg = ((reg << 1) | feedback) & full;
        const int v = 1 - 2 * bit;
        if (sampleType == 8)
            m_pSamples[i] = static_cast<int16_t>(v < 0 ? -128 : 127);
        else if (sampleType == 16)
            m_pSamples[i] = static_cast<int16_t>(v < 0 ? -32768 : 32767);
        else
            m_pSamples[i] = static_cast<int16_t>(v);
    }
    if (sampleType == 8)
        m_nByteSize = length;
    else if (sampleType == 16)
        m_nByteSize = 2 * length;
}
