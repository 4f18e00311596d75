#pragma once
// Shared checks of the filter tests.
#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

#include "dsp/iir_section.h"
#include "dsp/rational_response.h"
#include "dsp/section_cascade.h"

namespace iirtest {

// Gaussian noise of RMS 0.3, the same for the same seed.
inline std::vector<float> Noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<float> d(0.0f, 0.3f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

// Every sample rate the system runs at.
inline const std::vector<double>& SystemRates() {
    static const std::vector<double> rates = {8000,  10000, 11025, 16000, 22050, 32000,
                                              44100, 48000, 88200, 96000, 192000};
    return rates;
}

struct ImpulseResult {
    double peak = 0.0; // largest |y| over the whole run
    double tail = 0.0; // largest |y| over the last second
    double end = 0.0;  // largest |y| over the last fifth of the run
    long samples = 0;
    bool finite = true;
};

// Long enough for the peak of every impulse response the stability checks meet; the slowest pole says
// what becomes of the rest (ProjectedTail).
constexpr double kShortRun = 0.25;

// Feeds a unit impulse followed by silence for the given seconds through a block filter.
inline ImpulseResult RunImpulse(const std::function<void(float*, int)>& filter, double rate,
                                double seconds = 10.0, int block = 4096) {
    ImpulseResult r;
    const long total = static_cast<long>(rate * seconds);
    const long tailStart = total - static_cast<long>(rate);
    const long endStart = total - total / 5;
    r.samples = total;
    std::vector<float> buf(static_cast<size_t>(block));
    for (long pos = 0; pos < total; pos += block) {
        const int n = static_cast<int>(std::min<long>(block, total - pos));
        std::fill(buf.begin(), buf.end(), 0.0f);
        if (pos == 0)
            buf[0] = 1.0f;
        filter(buf.data(), n);
        for (int i = 0; i < n; ++i) {
            const double v = std::fabs(static_cast<double>(buf[static_cast<size_t>(i)]));
            if (!std::isfinite(v))
                r.finite = false;
            r.peak = std::max(r.peak, v);
            if (pos + i >= tailStart)
                r.tail = std::max(r.tail, v);
            if (pos + i >= endStart)
                r.end = std::max(r.end, v);
        }
    }
    return r;
}

// True when every pole of a[0] + a[1] z^-1 + ... + a[na-1] z^-(na-1) lies strictly inside the circle of
// the radius, decided from the coefficients without finding the roots: the step-down recursion on the
// polynomial with its poles scaled by 1 / radius keeps every reflection coefficient below 1. Long double,
// since the recursion divides by 1 - k^2.
inline bool PolesWithin(const double* a, int na, double radius) {
    std::vector<long double> c(static_cast<size_t>(na));
    long double scale = 1.0L;
    for (int k = 0; k < na; ++k, scale /= radius)
        c[static_cast<size_t>(k)] = static_cast<long double>(a[k]) / a[0] * scale;
    for (int m = na - 1; m >= 1; --m) {
        const long double k = c[static_cast<size_t>(m)];
        if (!(std::fabs(k) < 1.0L))
            return false;
        std::vector<long double> next(static_cast<size_t>(m));
        for (int i = 0; i < m; ++i)
            next[static_cast<size_t>(i)] =
                (c[static_cast<size_t>(i)] - k * c[static_cast<size_t>(m - i)]) / (1.0L - k * k);
        c.swap(next);
    }
    return true;
}

// The largest pole radius of such a denominator: in closed form for first- and second-order sections
// (where poles a hair's breadth inside the unit circle must not be lost to rounding), else by halving
// on PolesWithin.
inline double PoleRadius(const double* a, int na) {
    if (na <= 1)
        return 0.0;
    if (na == 2)
        return std::fabs(a[1] / a[0]);
    if (na == 3) {
        const double p = a[1] / a[0], q = a[2] / a[0];
        const double disc = p * p - 4.0 * q;
        if (disc < 0.0)
            return std::sqrt(q); // a conjugate pair of radius sqrt(a2)
        // The root of the larger magnitude, formed without cancellation.
        return 0.5 * (std::fabs(p) + std::sqrt(disc));
    }
    double lo = 0.0, hi = 1.0;
    for (int k = 1; k < na; ++k)
        hi += std::fabs(a[k] / a[0]); // no root lies beyond 1 + sum |a[k] / a[0]|
    for (int i = 0; i < 200 && lo < hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi)
            break;
        (PolesWithin(a, na, mid) ? hi : lo) = mid;
    }
    return hi;
}

inline double PoleRadius(const CIIRSection& s) {
    return s.hasCoefficients() ? PoleRadius(s.denominator(), s.na()) : 0.0;
}

// The largest pole radius over the sections a cascade runs.
inline double PoleRadius(const CSectionCascade& c) {
    double r = 0.0;
    for (const CSectionCoefficients& s : c.sections())
        r = std::max(r, PoleRadius(s.a, s.order + 1));
    return r;
}

// Where a response would be at the given time if, from the end of a short run on, it fell only as fast as
// the slowest pole lets it: the level of a long run's tail, without running it.
inline double ProjectedTail(const ImpulseResult& r, double radius, double rate, double seconds = 9.0) {
    return r.end * std::pow(radius, seconds * rate - static_cast<double>(r.samples));
}

// Magnitude of a block filter at f: a sine through the filter, level of the settled part.
inline double MeasureGain(const std::function<void(float*, int)>& filter, double rate, double f,
                          double settleSeconds = 1.0, double measureSeconds = 0.5) {
    const long settle = static_cast<long>(rate * settleSeconds);
    const long total = settle + static_cast<long>(rate * measureSeconds);
    const int block = 1000;
    std::vector<float> buf(block);
    double sumIn = 0, sumOut = 0;
    for (long pos = 0; pos < total; pos += block) {
        const int n = static_cast<int>(std::min<long>(block, total - pos));
        std::vector<double> in(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            in[static_cast<size_t>(i)] = std::sin(2.0 * M_PI * f * static_cast<double>(pos + i) / rate);
            buf[static_cast<size_t>(i)] = static_cast<float>(in[static_cast<size_t>(i)]);
        }
        filter(buf.data(), n);
        for (int i = 0; i < n; ++i)
            if (pos + i >= settle) {
                sumIn += in[static_cast<size_t>(i)] * in[static_cast<size_t>(i)];
                sumOut += static_cast<double>(buf[static_cast<size_t>(i)]) * buf[static_cast<size_t>(i)];
            }
    }
    return std::sqrt(sumOut / sumIn);
}

// |H(e^jw)| of b/a with value j multiplying z^-j.
inline double PolyResponse(const double* b, int nb, const double* a, int na, double f, double rate) {
    return std::abs(RationalResponse(b, nb, a, na, f, rate));
}

inline double Db(double x) {
    return 20.0 * std::log10(x);
}

} // namespace iirtest
