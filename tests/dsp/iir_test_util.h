#pragma once
// Shared checks of the filter tests.
#include "dsp/rational_response.h"

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace iirtest {

// Every sample rate the system runs at.
inline const std::vector<double>& SystemRates() {
    static const std::vector<double> rates = {8000,  10000, 11025, 16000, 22050, 32000,
                                              44100, 48000, 88200, 96000, 192000};
    return rates;
}

struct ImpulseResult {
    double peak = 0.0; // largest |y| over the whole run
    double tail = 0.0; // largest |y| over the last second
    bool finite = true;
};

// Feeds a unit impulse followed by silence for the given seconds through a block filter.
inline ImpulseResult RunImpulse(const std::function<void(float*, int)>& filter, double rate,
                                double seconds = 10.0, int block = 4096) {
    ImpulseResult r;
    const long total = static_cast<long>(rate * seconds);
    const long tailStart = total - static_cast<long>(rate);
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
        }
    }
    return r;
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
