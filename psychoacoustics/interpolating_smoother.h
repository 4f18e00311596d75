#pragma once
// First-order low-pass that runs at factor times the rate of its series, fed with the values linearly
// interpolated between one input and the next. Each output is taken before the step towards the new
// input, so it lags a whole-series smoothing by one value; the first output of a run is 0. Output and
// last input carry over from block to block.
class CInterpolatingSmoother {
public:
    virtual ~CInterpolatingSmoother() = default;

    // d = e^(-1 / (factor rate tau)); carried output and input cleared.
    void Init();
    // out may be in.
    void Process(const float* in, float* out, int count);

    double m_tau = 0.0;
    double m_rate = 0.0;
    double m_y = 0.0;
    float m_lastInput = 0.0f;
    int m_firstCall = 1;
    double m_d = 0.0;
    double m_oneMinusD = 0.0;
    int m_factor = 1;
};
