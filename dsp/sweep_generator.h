#pragma once
// Logarithmic sine sweep with soft edges; frequencies normalised to the sample rate.
#include <vector>

class CSweepGenerator {
public:
    CSweepGenerator(int length, double f1, double f2);
    // Regenerates when the length or a frequency changed (exact comparison). FALSE when the memory
    // for the length cannot be had: the sweep stays as it was.
    bool setup(int length, double f1, double f2);

    float* samples() { return m_samples.data(); }
    const float* samples() const { return m_samples.data(); }

    int m_nLength = 0;
    double m_f1 = -1.0;
    double m_f2 = -1.0;
    int m_nTaper = 100;
    int m_nCapacity = 0;
    int m_nPosition = 0;  // read position of the caller that plays the sequence out
    int m_bDumpPhase = 0; // 1: each generation writes the phase to the file "ChirpPhase"

private:
    void generate();
    std::vector<float> m_samples;
};
