#pragma once
// CMicCorrectionGRAS40HL: the correction filter of the G.R.A.S. 40HL microphone. The capsule's response
// comes from the user's correction file (frequency in Hz and the capsule's deviation in dB); the filter
// applies its inverse as a linear-phase FIR of kTaps taps (kTaps / 2 samples of delay). Without a
// response it can be switched on but leaves the block as it is, so the switch is offered only once a
// response is there.
#include <vector>

class CMicCorrectionGRAS40HL {
public:
    static constexpr int kTaps = 257;

    // Filters the block in place while enabled, with a response and a positive sample rate.
    void process(float* samples, int count);
    // The capsule's deviation in dB at n frequencies (ascending); no pairs: no response. The filter is
    // designed anew at its next block.
    void setResponse(const float* frequencies, const float* deviation_dB, int n);
    bool hasResponse() const { return !m_frequency.empty(); }
    // Takes another filter's response when it changed since the last call (the other channels follow
    // the first channel's response).
    void followResponse(const CMicCorrectionGRAS40HL& first);
    // |H| of the designed correction at the frequency (1 without a response).
    double response(double frequency);

    int m_enable = 0;
    double m_sampleRate = 0.0; // Hz; set by the owner before each block

private:
    void design();
    double deviationAt(double frequency) const;

    std::vector<double> m_frequency;
    std::vector<double> m_deviation;
    int m_serial = 0;
    int m_followed = 0;
    std::vector<double> m_taps;
    std::vector<float> m_history; // the last kTaps - 1 inputs
    double m_designedRate = -1.0;
};
