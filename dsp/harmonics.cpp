#include "dsp/harmonics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/fft.h"
#include "dsp/float_array_stats.h"

void CorrectPeakForWindow(double left, double centre, double right, double* amplitude, double* offset,
                          int windowKind) {
    if (windowKind >= 4) {
        const double side = left > right ? left : right;
        *amplitude = side > centre ? side : centre;
        *offset = 0.0;
        return;
    }
    const double m = left > right ? left : right;
    if (centre == 0.0)
        return;
    const double r = m / centre;
    double c0, c1, c2, c3, c4, g;
    switch (windowKind) {
    case 1:
        c0 = 0.97782, c1 = 0.51894, c2 = -2.5565, c3 = 2.7013, c4 = -0.97369, g = 0.943497;
        break;
    case 2:
        c0 = 0.76449, c1 = 1.6679, c2 = -3.7783, c3 = 2.9956, c4 = -0.8727, g = 0.90459;
        break;
    case 3:
        c0 = 0.90911, c1 = 0.96124, c2 = -2.9973, c3 = 2.7407, c4 = -0.89288, g = 0.928738;
        break;
    default:
        c0 = 0.99246, c1 = -2.0096, c2 = 3.9817, c3 = -4.3232, c4 = 1.7735, g = 1.0;
        break;
    }
    const double r2 = r * r;
    const double P = c4 * r2 * r2 + c3 * r2 * r + c2 * r2 + c1 * r + c0;
    *amplitude = 1.0 / ((P / centre) * g);
    const double sigma = r < 0 ? -1.0 : 1.0;
    const double s = std::sqrt(sigma * r) * sigma;
    double o = 0.23835 * s * s * s - 0.68286 * s * s + 0.94323 * s + 0.0018333;
    if (left > right)
        o = -o; // the peak lies toward the left neighbour
    *offset = o;
}

void InterpolatePeakAtBin(const float* spectrum, int k, int n, double* amplitude, double* offset,
                          int windowKind) {
    const double y0 = spectrum[k];
    const double left = k > 0 ? spectrum[k - 1] : y0;
    const double right = k < n - 1 ? spectrum[k + 1] : y0;
    double a = y0;
    CorrectPeakForWindow(left, y0, right, &a, offset, windowKind);
    if (a < 0) {
        *offset = 0.0;
        a = y0;
    }
    *amplitude = a;
}

double ComputeTHD(const float* spectrum, int n, double fs, double fmax, double f0, double* fundamental,
                  int harmonics, float* harmonicAmplitudes, float* harmonicFrequencies, int windowKind) {
    for (int i = 0; i < harmonics; ++i) {
        harmonicAmplitudes[i] = 1e-20f;
        harmonicFrequencies[i] = 0.0f;
    }
    if (n <= 0)
        return 0.0;
    const double df = fs / 2 / n;
    int last = n - 1;
    if (fmax >= 0) {
        const double b = fmax / df;
        if (b < last)
            last = int(b);
    }
    int k0;
    double ff;
    if (f0 > 0) {
        const double b = f0 / df;
        if (!(b < n)) { // a fundamental above the spectrum has nothing to measure
            if (fundamental)
                *fundamental = 0.0;
            return 0.0;
        }
        k0 = int(b);
        ff = f0;
    } else {
        FloatArrayMax(spectrum, n, &k0);
        ff = k0 * df;
    }
    double fund = 0.0, off = 0.0;
    InterpolatePeakAtBin(spectrum, k0, n, &fund, &off, windowKind);

    double pos = 2.0 * k0;
    const int w = 2;
    double sum = 0.0;
    int jBest = 0;
    for (int i = 0; i < harmonics; ++i) {
        if (f0 > 0)
            pos = (f0 / df) * (i + 2);
        if (last <= pos + w || pos - w < 0)
            break;
        const int base = int(pos);
        float best = -1e9f;
        for (int j = -2; j <= 2; ++j) {
            if (spectrum[base + j] > best) {
                best = spectrum[base + j];
                jBest = j;
            }
        }
        const double hp = pos + jBest;
        double a = 0.0, o = 0.0;
        InterpolatePeakAtBin(spectrum, int(hp), n, &a, &o, windowKind);
        harmonicAmplitudes[i] = float(a);
        harmonicFrequencies[i] = float(hp * df);
        sum += harmonicAmplitudes[i];
        if (i == 3) { // re-estimate the fundamental from the stronger of the 4th and 5th harmonics
            const int h = harmonicAmplitudes[3] < harmonicAmplitudes[2] ? 2 : 3;
            ff = harmonicFrequencies[h] / (h + 2);
        }
        pos = (i + 3) * ff / df;
    }
    if (fundamental)
        *fundamental = fund;
    return std::sqrt(sum / fund);
}

double HarmonicGroupDistortion(const float* harmonicAmplitudes, int, double fundamental, int mask,
                               int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const bool odd = (i & 1) != 0; // index 1 is the 3rd harmonic
        if (((mask & 1) && odd) || ((mask & 2) && !odd))
            sum += harmonicAmplitudes[i];
    }
    return std::sqrt(sum / fundamental);
}

double ThdNoiseRatio(const float* spectrum, int n, double fs, double, int, double fstart, double) {
    const double b = fstart / (fs / n / 2) + 1.0;
    if (!(b >= 0) || !(b < n))
        return 0.0;
    const int k0 = int(b);
    int at = 0;
    FloatArrayMax(spectrum + k0, n - k0, &at);
    const int p = k0 + at;
    int w = 25;
    if (n >= 2048)
        w = 30;
    if (n >= 4096)
        w = 35;
    if (n >= 8192)
        w = 40;
    if (n == 512)
        w = 20;
    // A tone in the lowest bins: the peak's region stays below the second harmonic (at 2 p), which
    // otherwise counted as the tone and vanished from the distortion.
    w = std::max(1, std::min(w, p / 2));
    int lo = p - w, hi = p + w;
    if (lo <= 0)
        lo = 1;
    if (hi >= n)
        hi = n - 1;
    double S = 0.0, R = 0.0;
    for (int i = lo; i < hi; ++i)
        S += spectrum[i];
    for (int i = k0; i < lo; ++i)
        R += spectrum[i];
    for (int i = hi; i < n; ++i)
        R += spectrum[i];
    return R / S;
}

void SuppressHarmonicLines(float* spectrum, int n, double fs, double base, double, double fmax) {
    if (!(base > 0))
        return;
    const double df = fs / n / 2;
    for (double f = base; f <= fmax; f += base) {
        const double k = std::floor(f / df);
        if (!(k + 3 < n))
            break; // this line and all above it lie beyond the spectrum
        if (k - 3 >= 0) {
            const int i = int(k);
            const float v = (spectrum[i - 3] + spectrum[i + 3]) / 2;
            for (int j = i - 2; j <= i + 2; ++j)
                spectrum[j] = v;
        }
        if (f + base == f)
            break;
    }
}

void AutocorrelationFFT(const float* input, int n, float* output) {
    if (n < 2 || Log2Int(n) == 0)
        return;
    std::memmove(output, input, size_t(n) * sizeof(float));
    FFTRealForward(output, n);
    thread_local std::vector<float> work;
    if (work.size() < 2 * size_t(n))
        work.resize(2 * size_t(n));
    float* re = work.data();
    float* im = re + n;
    const int h = n / 2;
    const float g = float((2.0 / n) * std::pow(10.0, -0.1));
    re[0] = g * output[0] * output[0] * g;
    im[0] = 0.0f;
    for (int k = 1; k < h; ++k) {
        const float a = g * output[k], b = g * output[n - k];
        re[k] = a * a - (-b) * b;
        im[k] = b * a + (-b) * a;
    }
    const float nyq = g * output[h];
    re[h] = nyq * nyq;
    im[h] = 0.0f;
    // the power spectrum of a real block is even: bin n-k mirrors bin k
    for (int k = h + 1; k < n; ++k) {
        re[k] = re[n - k];
        im[k] = im[n - k];
    }
    FFTComplexForwardTabled(re, im, n);
    for (int k = 0; k < h; ++k) {
        output[k + h] = re[k];
        output[k] = re[k + h];
    }
}

double FindPeakInFrequencyRange(const float* spectrum, int n, double fs, double, int, double low, double high,
                                double) {
    if (!spectrum || n < 1)
        return 0.0;
    const double width = fs / n / 2;
    int a = 0, e = n - 1;
    if (low >= 0 && width > 0)
        a = static_cast<int>(std::min(std::ceil(low / width), static_cast<double>(n)));
    if (high >= 0 && width > 0)
        e = static_cast<int>(std::min(std::floor(high / width), static_cast<double>(n - 1)));
    if (a > e)
        return 0.0;
    float best = spectrum[a];
    for (int k = a + 1; k <= e; ++k)
        if (spectrum[k] > best)
            best = spectrum[k];
    return best;
}
