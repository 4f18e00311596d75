#pragma once
// Impulse responses with known room-acoustic figures: an exponential energy decay of reverberation
// time T (60 dB in T seconds), as a smooth envelope or as white noise under that envelope.
#include <cmath>
#include <random>
#include <vector>

inline std::vector<float> ExponentialDecay(double fs, double seconds, double t60, bool noise,
                                           unsigned seed = 1) {
    const int n = static_cast<int>(fs * seconds);
    const double k = 3.0 * std::log(10.0) / t60; // amplitude decay rate: energy falls 60 dB in t60
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (int i = 0; i < n; i++)
        x[i] = static_cast<float>(std::exp(-k * i / fs)) * (noise ? uni(gen) : 1.0f);
    return x;
}

// Sines at the given frequencies under one exponential envelope: every band filter passes one decaying
// tone, without the statistical spread of filtered noise.
inline std::vector<float> DecayingTones(double fs, double seconds, double t60,
                                        const std::vector<double>& tones) {
    const int n = static_cast<int>(fs * seconds);
    const double k = 3.0 * std::log(10.0) / t60;
    std::vector<float> x(n);
    for (int i = 0; i < n; i++) {
        double s = 0;
        for (size_t j = 0; j < tones.size(); j++)
            s += std::sin(2.0 * M_PI * tones[j] * i / fs + 0.7 * j);
        x[i] = static_cast<float>(std::exp(-k * i / fs) * s);
    }
    return x;
}

// C(t) of an exponential decay starting at t = 0: early-to-late ratio at the limit t, in dB.
inline double ExponentialClarityDb(double t60, double limit) {
    const double twoK = 6.0 * std::log(10.0) / t60;
    return 10.0 * std::log10(std::exp(twoK * limit) - 1.0);
}

// The modulation transfer of an exponential decay (Schroeder): 1 / sqrt(1 + (2 pi F T / 13.8)^2).
inline double ExponentialModulationTransfer(double t60, double f) {
    const double a = 2.0 * M_PI * f * t60 / (6.0 * std::log(10.0));
    return 1.0 / std::sqrt(1.0 + a * a);
}
