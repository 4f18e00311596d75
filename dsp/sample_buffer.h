#pragma once
// CSampleBuffer: one channel of samples with its sample rate. LoadWaveFile is defined with the wave
// reader in audio/ (audio/sample_buffer_load.cpp), which this library cannot use.
#include "platform/base/cstring.h"
#include "platform/framework/object.h"

class CSampleBuffer : public CObject {
    DECLARE_DYNAMIC(CSampleBuffer)
public:
    static constexpr int kLoadBlock = 8192;

    CSampleBuffer() = default;
    ~CSampleBuffer() override;
    CSampleBuffer(const CSampleBuffer&) = delete;
    CSampleBuffer& operator=(const CSampleBuffer&) = delete;

    // Makes room for n samples (contents undefined when the array is replaced) and sets the count to n.
    // 0, or -2 with the buffer empty when the array cannot be allocated (or n is negative).
    int Reserve(int n);
    void Free();

    // The first channel of an audio file in whole blocks of kLoadBlock samples, times the file's scale
    // factor of that channel. A file that cannot be read leaves 0 samples and the rate as it was.
    // Returns 0.
    int LoadWaveFile(const CString& path);

    double m_sampleRate = 0.0;
    float* m_samples = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
