#include "dsp/fractional_octave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

const char* const OctaveFractionNames[] = {"off",  "1/1",  "1/3",  "1/6",  "1/10",
                                           "1/12", "1/24", "1/32", "other"};
const int OctaveFractionValues[] = {-1, 1, 3, 6, 10, 12, 24, 32, 1024};
const int OctaveFractionCount = 9;

const double ThirdOctaveCentreFrequencies[52] = {
    1,    1.25,  1.6,   2,     2.5,   3.15,  4,     5,     6.3,   8,     10,    12.5,   16,
    20,   25,    31.5,  40,    50,    63,    80,    100,   125,   160,   200,   250,    315,
    400,  500,   630,   800,   1000,  1250,  1600,  2000,  2500,  3150,  4000,  5000,   6300,
    8000, 10000, 12500, 16000, 20000, 25000, 31500, 40000, 50000, 63000, 80000, 100000, 125000};

namespace {

// First bin at or above frequency f of a spectrum of `bins` values over 0 .. fs/2, kept within the
// spectrum.
int BinOf(double f, double fs, int bins) {
    const double b = (f / fs) * bins * 2;
    if (!(b > 0))
        return 0;
    if (b >= bins)
        return bins;
    return int(b);
}

thread_local std::vector<double> t_suffix;
thread_local std::vector<float> t_copy;

} // namespace

int ThirdOctaveBandPowers(float* centres, float* sums, const float* spectrum, int bins, double fs, double fmin,
                        double fmax) {
    const double k3 = std::sqrt(std::pow(2.0, 0.3333333333333333));
    int count = 0;
    for (double fc : ThirdOctaveCentreFrequencies) {
        const double lower = fc / k3, upper = k3 * fc;
        if (upper > fmax)
            break;
        if (lower < fmin)
            continue;
        if (spectrum) {
            const int s = BinOf(lower, fs, bins), e = BinOf(upper, fs, bins);
            double sum = 0.0;
            for (int i = s; i < e; ++i)
                sum += spectrum[i];
            sums[count] = float(sum);
            centres[count] = float(lower * k3);
        }
        ++count;
    }
    return count;
}

int CountThirdOctaveBands(double fmin, double fmax) {
    return ThirdOctaveBandPowers(nullptr, nullptr, nullptr, 0, 0.0, fmin, fmax);
}

void SmoothFractionalOctave(const float* frequencies, float* values, int n, double x) {
    if (n <= 0 || !(x > 0))
        return;
    const double k = std::sqrt(std::pow(2.0, 1.0 / x));
    std::vector<float> result(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double lo = frequencies[i] / k, hi = frequencies[i] * k;
        double sum = 0.0;
        int cnt = 0;
        // both scans start at i, so the centre value counts twice
        for (int j = i; j >= 0 && frequencies[j] >= lo; --j, ++cnt)
            sum += values[j];
        for (int j = i; j < n && frequencies[j] <= hi; ++j, ++cnt)
            sum += values[j];
        result[size_t(i)] = cnt ? float(sum / cnt) : values[i];
    }
    std::memcpy(values, result.data(), size_t(n) * sizeof(float));
}

void SmoothBinsFractionalOctave(const float* src, float* dst, int n, double x) {
    if (n <= 0)
        return;
    if (!(x > 0)) {
        if (src != dst)
            std::memmove(dst, src, size_t(n) * sizeof(float));
        return;
    }
    if (src == dst) {
        t_copy.assign(src, src + n);
        src = t_copy.data();
    }
    const double k = std::sqrt(std::pow(2.0, 1.0 / x));
    const double invK = 1.0 / k;
    // Both window edges only move up with i. The window sum is the suffix sum of the older part
    // (built once per element) plus a running sum of the newer part, so it is only ever a sum of
    // values inside the window: no subtraction, no cancellation in spectra of wide dynamic range.
    if (t_suffix.size() < size_t(n))
        t_suffix.resize(size_t(n));
    double* suffix = t_suffix.data();
    int mid = 0;   // suffix[] covers lo .. mid-1
    int last = -1; // the running sum covers mid .. last
    double running = 0.0;
    for (int i = 0; i < n; ++i) {
        const double h = k * i + 0.5;
        const int hi = h >= n - 1 ? n - 1 : int(h);
        const int lo = int(i * invK + 0.5);
        while (last < hi)
            running += src[++last];
        if (lo >= mid) {
            double acc = 0.0;
            for (int j = last; j >= lo; --j) {
                acc += src[j];
                suffix[j] = acc;
            }
            mid = last + 1;
            running = 0.0;
        }
        dst[i] = float((suffix[lo] + running) / (hi - lo + 1));
    }
}

void SmoothSpectrumInPlace(float* values, int n, double x) {
    if (x > 0)
        SmoothBinsFractionalOctave(values, values, n, x);
}
