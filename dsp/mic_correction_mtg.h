#pragma once
// CMicCorrectionMTG: the correction filter of the MTG low-noise microphones. Their capsules have a
// resonance peak; the filter takes it out with one peaking section of minus the resonance gain at the
// resonance frequency with the resonance's quality. The owner sets the sample rate before each block;
// the section is redesigned when the rate or a parameter changed.
#include "dsp/biquad_bilinear.h"

class CMicCorrectionMTG {
public:
    static constexpr double kDefaultGain_dB = 14.6;
    static constexpr double kDefaultFrequency = 11300.0;
    static constexpr double kDefaultQ = 1.85;

    // Filters the block in place while enabled and the sample rate is positive; else leaves it.
    void process(float* samples, int count);
    // |H| of the correction at the frequency for the current parameters and sample rate.
    double response(double frequency);
    // Clears the section's state (the next block starts from silence).
    void reset();

    int m_enable = 0;
    double m_gain_dB = kDefaultGain_dB;
    double m_frequency = kDefaultFrequency; // Hz
    double m_Q = kDefaultQ;
    double m_sampleRate = 0.0; // Hz

private:
    void prepare();
    CBiquadBilinear m_section;
};
