#pragma once
// Band-limited sample-rate conversion: every output sample is a 31-tap dot product of the input with
// one of the 1281 phases of the Brontab polyphase kernel.
#include <vector>

class CPolyphaseResampler {
public:
    static constexpr int kBufferLength = 32768;
    static constexpr int kHistory = 100;

    CPolyphaseResampler();
    CPolyphaseResampler(const CPolyphaseResampler&) = delete;
    CPolyphaseResampler& operator=(const CPolyphaseResampler&) = delete;
    virtual ~CPolyphaseResampler() = default;

    virtual void sourceCallback() {}

    // Consumes count input samples and writes the returned number of outputs (about count x ratio;
    // the caller's output holds at least ceil(count x ratio) + 2 floats). Long blocks are taken in
    // pieces that fit the buffers.
    int push(const float* input, int count, float* output);

    double m_delay = 0.0; // fractional read position in input samples, [0, 1)
    double m_ratio = 1.0; // output samples per input sample
    std::vector<double> m_input;
    std::vector<double> m_output;
    int m_lastWrite = 1024;
    int m_history = kHistory;
    int m_start = 100;

private:
    int pushPiece(const float* input, int count, float* output);
};
