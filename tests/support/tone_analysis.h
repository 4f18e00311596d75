#pragma once
// What a recorded test tone is: the frequency of the strongest DFT bin (Hann window, bin spacing
// rate / n), the RMS level in dB of full scale (a full-scale sine is -3.01 dB) and the level of a sine
// of that RMS by its amplitude (a full-scale sine is 0 dB).
#include <cmath>
#include <cstdint>
#include <vector>

struct ToneAnalysis {
    double peakHz = 0.0;
    double rmsDb = -300.0;
    double sineDb = -300.0;
};

// The n 16-bit little-endian mono samples before the last `skip` ones of a recording (a raw file or
// the data at the end of a wave file), as floats of full scale 1; empty when it is shorter.
inline std::vector<float> LastSamples16(const std::vector<unsigned char>& bytes, size_t n, size_t skip) {
    std::vector<float> x;
    if (bytes.size() < 2 * (n + skip))
        return x;
    const size_t start = bytes.size() - 2 * (n + skip);
    x.resize(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<int16_t>(bytes[start + 2 * i] | (bytes[start + 2 * i + 1] << 8)) / 32768.0f;
    return x;
}

inline ToneAnalysis AnalyseTone(const std::vector<float>& x, double rate) {
    ToneAnalysis a;
    const size_t n = x.size();
    if (n < 16)
        return a;
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    a.rmsDb = 10.0 * std::log10(std::max(sum / static_cast<double>(n), 1e-30));
    a.sineDb = a.rmsDb + 10.0 * std::log10(2.0);
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i)
        w[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    double best = -1.0;
    for (size_t k = 1; k < n / 2; ++k) {
        // Goertzel for bin k.
        const double c = 2.0 * std::cos(2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double s = w[i] + c * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > best) {
            best = power;
            a.peakHz = static_cast<double>(k) * rate / static_cast<double>(n);
        }
    }
    return a;
}
