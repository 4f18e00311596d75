#pragma once
// Linear chirp with a flat magnitude between two normalised frequencies, synthesised in the
// frequency domain; the real array holds the chirp (peak 1) after generation.
#include <vector>

class CChirpGenerator {
public:
    CChirpGenerator(int length, double low, double high);
    // Regenerates when the length or a frequency changed (exact comparison). FALSE when the memory
    // for the length cannot be had: the chirp stays as it was.
    bool setup(int length, double low, double high);

    float* samples() { return m_re.data(); }
    const float* samples() const { return m_re.data(); }

    int m_nLength = 0;
    double m_dLow = -1.0;
    double m_dHigh = -1.0;
    std::vector<float> m_re;
    std::vector<float> m_im;
    int m_nCapacity = 0;

private:
    void generate(std::vector<double>& phi);
};
