#include "room/single_frequency_dft.h"

#include <cmath>

double CSingleFrequencyDFT::Magnitude(const float* x, int n, double frequency) const {
    const double theta = -2.0 * M_PI * frequency / m_sampleRate;
    const double c = std::cos(theta), s = std::sin(theta);
    double pr = 1.0, pi = 0.0, re = 0.0, im = 0.0;
    for (int i = 0; i < n; i++) {
        re += x[i] * pr;
        im += x[i] * pi;
        const double nr = pr * c - pi * s;
        pi = pr * s + pi * c;
        pr = nr;
    }
    return std::sqrt(re * re + im * im);
}
