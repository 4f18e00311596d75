#pragma once
// Spectra for the tonality tests.
#include <cmath>
#include <random>
#include <vector>

#include "dsp/fft.h"

struct TestSpectrum {
    std::vector<float> frequencies, levels;
    int lines() const { return int(frequencies.size()); }
};

// Lines every spacing Hz from first to last, all at floor dB.
inline TestSpectrum Flat(double first, double last, double spacing, float floor) {
    TestSpectrum s;
    for (int i = 0; first + i * spacing <= last + 1e-9; ++i) {
        s.frequencies.push_back(float(first + i * spacing));
        s.levels.push_back(floor);
    }
    return s;
}

inline int LineOf(const TestSpectrum& s, double f) {
    for (int i = 0; i < s.lines(); ++i)
        if (std::fabs(s.frequencies[size_t(i)] - f) < 1e-3)
            return i;
    return -1;
}

inline std::vector<float> Powers(const std::vector<float>& dB) {
    std::vector<float> p;
    for (float l : dB)
        p.push_back(float(std::pow(10.0, l / 10.0)));
    return p;
}

// A 1 kHz sine of amplitude 1 in Gaussian white noise at fs 32768 Hz: the mean of 20 power spectra of
// 16384-point periodic Hann windows, normalised so that a bin-centred sine of amplitude A reads A^2/2,
// lines 0 to 4 kHz (2 Hz apart), in dB. noiseBelowTone: tone level minus the noise level in 162.2 Hz.
inline TestSpectrum SineInNoise(double noiseBelowTone, unsigned seed) {
    const int N = 16384, blocks = 20;
    const double fs = 32768.0;
    const double toneLevel = 10.0 * std::log10(0.5);
    const double density = std::pow(10.0, (toneLevel - noiseBelowTone) / 10.0) / 162.2; // per Hz
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, std::sqrt(density * fs / 2.0));
    std::vector<double> sum(N / 2 + 1, 0.0);
    std::vector<float> x(N);
    long long n0 = 0;
    for (int b = 0; b < blocks; ++b, n0 += N) {
        for (int n = 0; n < N; ++n) {
            const double w = 0.5 * (1.0 - std::cos(2.0 * M_PI * n / N));
            x[size_t(n)] = float(w * (std::sin(2.0 * M_PI * 1000.0 * double(n0 + n) / fs) + g(rng)));
        }
        FFTPowerSpectrum(x.data(), N);
        for (int k = 0; k <= N / 2; ++k)
            sum[size_t(k)] += x[size_t(k)] / 0.25; // the window's mean is 0.5
    }
    TestSpectrum s;
    for (int k = 0; k <= 2000; ++k) {
        s.frequencies.push_back(float(2.0 * k));
        s.levels.push_back(float(10.0 * std::log10(sum[size_t(k)] / blocks)));
    }
    return s;
}
