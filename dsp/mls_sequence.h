#pragma once
// Maximum-length sequence of +-1 values for the generator, scaled to 8- or 16-bit sample values.
#include <cstdint>

class CMLSSequence {
public:
    CMLSSequence() = default;
    ~CMLSSequence();
    CMLSSequence(const CMLSSequence&) = delete;
    CMLSSequence& operator=(const CMLSSequence&) = delete;

    // Generates the sequence of the given period (orders 4..20). A length above 1.5e6 or one that is no
    // period 2^m - 1 of a known register leaves the object without samples.
    void GenerateSequence(int length, int sampleType, int value);

    int16_t* m_pSamples = nullptr;
    int m_nByteSize = 0;
    int m_nSampleType = 0;
    int m_nLength = 0;
    int m_nValue = 0;
};
