#pragma once
// First-order low-pass y = (1 - d) x + d y, d = e^(-1 / (tau rate)), whose output carries over from one
// block to the next.
class CFirstOrderSmoother {
public:
    virtual ~CFirstOrderSmoother() = default;

    // d from tau and rate; the carried output becomes 0.
    void Init();
    void Reset() { m_y = 0.0; }
    // out may be in.
    void Process(const float* in, float* out, int count);

    double m_tau = 0.0;
    double m_rate = 0.0;
    double m_y = 0.0;
    double m_d = 0.0;
    double m_oneMinusD = 0.0;
};
