#pragma once
// CMicCorrectionGRAS40HL: the correction filter of the G.R.A.S. 40HL microphone. Only its switch is
// known: no correction curve for the capsule exists, so an enabled filter passes the block unchanged.
class CMicCorrectionGRAS40HL {
public:
    // Leaves the samples as they are, enabled or not.
    void process(float* samples, int count);

    int m_enable = 0;
    double m_sampleRate = 0.0; // Hz; set by the owner before each block
};
