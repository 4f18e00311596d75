#pragma once
// RIAA disc-recording characteristic (pre-emphasis) or, with the section's inverse flag, the replay
// characteristic. Rows at 44100, 48000, 96000 and 192000 Hz, all at 0 dB at 1 kHz.
#include "dsp/iir_section.h"

class CRIAAfilter {
public:
    CRIAAfilter() = default;
    CRIAAfilter(const CRIAAfilter&) = delete;
    CRIAAfilter& operator=(const CRIAAfilter&) = delete;
    virtual ~CRIAAfilter() = default;

    void process(float* samples, int count);
    // Recording row of a rate (5 + 5 values, b0..b4, a0..a4); null without one.
    static const double* row(double rate);

    CIIRSection m_section; // m_section.m_inverse selects the replay characteristic
    int m_reset = 0;
    int m_lastInverse = -1;
    double m_sampleRate = 0.0;
    double m_loadedRate = -1.0;
};
