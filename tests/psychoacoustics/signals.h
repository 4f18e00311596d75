#pragma once
// Test signals in Pa at 48 kHz.
#include <cmath>
#include <random>
#include <vector>

constexpr double kTestRate = 48000.0;

// Sine of the given SPL (dB re 20 uPa, RMS).
inline std::vector<float> Sine(double frequency, double spl, double seconds, double rate = kTestRate) {
    const double amplitude = std::sqrt(2.0) * 20e-6 * std::pow(10.0, spl / 20.0);
    std::vector<float> x(static_cast<size_t>(seconds * rate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * double(n) / rate));
    return x;
}

// Random-phase sines every 1 Hz from low to high Hz with a total SPL: a periodic narrow-band noise.
inline std::vector<float> SineComb(double low, double high, double spl, double seconds, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * M_PI);
    const int lines = int(high - low) + 1;
    const double amplitude = std::sqrt(2.0) * 20e-6 * std::pow(10.0, spl / 20.0) / std::sqrt(double(lines));
    std::vector<double> period(size_t(kTestRate), 0.0); // 1 s repeats
    for (int l = 0; l < lines; ++l) {
        const double f = low + l, p = phase(rng);
        for (size_t n = 0; n < period.size(); ++n)
            period[n] += amplitude * std::sin(2.0 * M_PI * f * double(n) / kTestRate + p);
    }
    std::vector<float> x(static_cast<size_t>(seconds * kTestRate));
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = static_cast<float>(period[n % period.size()]);
    return x;
}

inline std::vector<float> Noise(double spl, size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 20e-6 * std::pow(10.0, spl / 20.0));
    std::vector<float> x(count);
    for (float& v : x)
        v = static_cast<float>(g(rng));
    return x;
}
