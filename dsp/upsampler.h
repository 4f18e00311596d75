#pragma once
// Zero-stuffing interpolator: each input sample becomes factor samples, scaled to keep the level.
class CUpsampler {
public:
    void setFactor(int factor) { m_factor = factor < 1 ? 1 : factor; }
    // Expands in place; the buffer must hold count * factor floats. Returns count * factor.
    int process(float* samples, int count);

    int m_factor = 1;
};
