#pragma once
// CIntegrator: a running sum of samples times the sample period, in single precision, whose state
// carries over from block to block; no leak, no high-pass. A changed sample rate clears the state.
class CIntegrator {
public:
    virtual ~CIntegrator() = default;

    void reset() { m_fState = 0.0f; }
    // Replaces every sample by the running sum; does nothing at a rate of 0 or less.
    void integrate(float* samples, int count);

    double m_dSampleRate = 0.0;
    double m_dLastSampleRate = 0.0;
    float m_fState = 0.0f;
};
