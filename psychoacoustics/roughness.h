#pragma once
// CRoughness: roughness in asper of blocks of 8192 samples at 48 kHz, from 47 critical-band channels
// 0.5 Bark apart: the block's spectrum is spread over the channels with level-dependent slopes, each
// channel's envelope is filtered in the modulation domain, and the modulation depths, weighted per
// channel and by the correlation of neighbouring channels, add up. The constructor checks the model on
// amplitude-modulated tones and throws std::invalid_argument when it fails.

class CRoughness {
public:
    CRoughness();
    virtual ~CRoughness();
    CRoughness(const CRoughness&) = delete;
    CRoughness& operator=(const CRoughness&) = delete;

    // Scales the samples in place from the caller's units to the model's (x 1e-3 x 0.8660254 x 0.8),
    // then CalcRoughness. The last argument is not used.
    void Process(int count, float* samples, float* result, int unused);
    // Roughness of one block into *result; the samples are windowed and scaled in place. Any count but
    // 8192 gives 0 and leaves the samples as they are.
    void CalcRoughness(int count, float* samples, float* result);
    double GetBlockDuration() const { return m_blockLength / m_sampleRate; }
    // The result array the callers fill block by block; grows to n values, keeping none. Returns 0.
    int ReserveBuffer(int n);
    void FreeBuffer();

    double m_sampleRate = 48000.0;
    int m_blockLength = 8192;
    int m_dumpFlag = 0;
    float* m_buffer = nullptr;
    int m_count = 0;
    int m_capacity = 0;

private:
    void SelfTest();
};
