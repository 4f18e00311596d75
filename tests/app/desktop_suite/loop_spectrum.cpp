/*
 * Turns one loop of samples into a one-sided power spectrum and reads levels from it without
 * running a filter in time. The constructor fills the power of each line once. The level methods
 * then build a weight per line, as products of squared magnitude responses, and hand it to the
 * shared weighted sum, which gives decibels.
 */
#include "tests/app/desktop_suite/loop_spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDcPole = 0.9997150888764174;

// |H|^2 of an order-n Butterworth low-pass and band-pass, the analogue prototypes at prewarped
// frequencies (tan(pi f / rate)).
double LowPass(double f, double corner, double rate) {
    const double w = std::tan(kPi * f / rate) / std::tan(kPi * corner / rate);
    return 1.0 / (1.0 + std::pow(w, 12));
}

double BandPass(double f, double lower, double upper, double rate) {
    const double w = std::tan(kPi * f / rate), w1 = std::tan(kPi * lower / rate),
                 w2 = std::tan(kPi * upper / rate);
    const double x = (w * w - w1 * w2) / (w * (w2 - w1));
    return 1.0 / (1.0 + std::pow(x, 12));
}

// The gain is exactly 0 at 0 Hz and 1 at half the rate, where b * b * 4 cancels (1 + kDcPole)^2.
double DcFilter(double f, double rate) {
    const double w = 2.0 * kPi * f / rate, b = (1.0 + kDcPole) / 2.0;
    const double num = 2.0 - 2.0 * std::cos(w);
    const double den = 1.0 + kDcPole * kDcPole - 2.0 * kDcPole * std::cos(w);
    return b * b * num / den;
}

double AWeighting(double f) {
    const auto r = [](double f) {
        const double f2 = f * f;
        return 12194.0 * 12194.0 * f2 * f2 /
               ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                (f2 + 12194.0 * 12194.0));
    };
    const double g = r(f) / r(1000.0);
    return g * g;
}

} // namespace

double LoopSpectrum::AWeightingDb(double f) {
    return 10.0 * std::log10(AWeighting(f));
}

LoopSpectrum::LoopSpectrum(const std::vector<float>& loop, double sampleRate)
    : m_rate(sampleRate), m_lineSpacing(sampleRate / static_cast<double>(loop.size())) {
    const int n = static_cast<int>(loop.size());
    std::vector<double> in(loop.begin(), loop.end());
    fftw_complex* out = fftw_alloc_complex(static_cast<size_t>(n / 2 + 1));
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    m_power.assign(static_cast<size_t>(n / 2 + 1), 0.0);
    for (int k = 0; k <= n / 2; ++k) {
        // Dividing by n squared makes the lines sum to the mean square: a full-scale sine on a
        // line gives 1/4 here and 1/2 once doubled.
        const double p = (out[k][0] * out[k][0] + out[k][1] * out[k][1]) / (static_cast<double>(n) * n);
        // Every line but DC and Nyquist stands for its negative-frequency twin as well.
        m_power[static_cast<size_t>(k)] = (k == 0 || 2 * k == n) ? p : 2.0 * p;
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
}

double LoopSpectrum::Level(const std::vector<double>& weight) const {
    double sum = 0.0;
    for (size_t k = 0; k < m_power.size(); ++k)
        sum += m_power[k] * weight[k];
    return 10.0 * std::log10(sum);
}

double LoopSpectrum::BandLevel(double centre, int bandsPerOctave, const std::vector<double>& centres) const {
    const double half = std::pow(2.0, 1.0 / (2.0 * bandsPerOctave));
    // Rounds to the nearest step of the base-10 series: 31.5 gives -15.02, rounded to -15, hence
    // 31.62 Hz.
    const double exact = 1000.0 * std::pow(10.0, std::round(10.0 * std::log10(centre / 1000.0)) / 10.0);
    std::vector<double> sorted = centres;
    std::sort(sorted.rbegin(), sorted.rend());
    // The band's rate and the anti-alias low-passes of the halvings above it.
    double rate = m_rate;
    std::vector<double> lowPassRates;
    for (double c : sorted) {
        const double upper = 1000.0 * std::pow(10.0, std::round(10.0 * std::log10(c / 1000.0)) / 10.0) * half;
        // Tested before the break, so the wanted band's own halving counts. At 48000 Hz with third
        // octaves, the 5000 Hz band's upper edge of about 5626 lies below 6000, so it runs at
        // 24000.
        if (upper < rate / 8.0) {
            lowPassRates.push_back(rate);
            rate /= 2.0;
        }
        if (c == centre)
            break;
    }
    std::vector<double> weight(m_power.size(), 0.0);
    for (size_t k = 1; k < m_power.size(); ++k) {
        const double f = static_cast<double>(k) * m_lineSpacing;
        // From half the band's rate on, the tangent passes its pole and the response would repeat,
        // so those lines keep weight 0.
        if (f >= rate / 2.0)
            break;
        double w = DcFilter(f, m_rate) * BandPass(f, centre / half, exact * half, rate);
        for (double r : lowPassRates) {
            const double l = LowPass(f, 0.18 * r, r);
            // The low-pass runs twice, so its power response enters squared.
            w *= l * l;
        }
        weight[k] = w;
    }
    return Level(weight);
}

double LoopSpectrum::ZLevel() const {
    std::vector<double> weight(m_power.size());
    for (size_t k = 0; k < m_power.size(); ++k)
        weight[k] = DcFilter(static_cast<double>(k) * m_lineSpacing, m_rate);
    return Level(weight);
}

double LoopSpectrum::ALevel() const {
    std::vector<double> weight(m_power.size(), 0.0);
    for (size_t k = 1; k < m_power.size(); ++k) {
        const double f = static_cast<double>(k) * m_lineSpacing;
        weight[k] = DcFilter(f, m_rate) * AWeighting(f);
    }
    return Level(weight);
}
