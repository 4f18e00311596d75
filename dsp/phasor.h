#pragma once
// Sine test tone by rotating a unit vector: no sine call per sample, no phase step between blocks.

class CPhasor {
public:
    void setFrequency(double f, double fs);
    // Writes count values to buffer[start], buffer[start + stride], ...; returns count.
    int generate(float* buffer, int count, int start = 0, int stride = 1);

    double m_x = 0.0;
    double m_y = 1.0;
    double m_cos = 0.0;
    double m_sin = 1.0;
};
