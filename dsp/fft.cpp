#include "dsp/fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/fft_core.h"
#include "dsp/float_array_stats.h"

namespace {

// log2 of a size the transforms accept, or -1.
int CheckedLog2(int n) {
    if (n <= 0 || (n & (n - 1)) != 0)
        return -1;
    const int m = Log2Int(n);
    return m <= fftcore::kMaxLog2 ? m : -1;
}

constexpr double kDegPerRad = 57.29577951308232;

} // namespace

int Log2Int(int n) {
    if (n <= 0 || (n & (n - 1)) != 0)
        return 0;
    int m = 0;
    while ((1 << m) != n)
        ++m;
    return m;
}

int FFTRealForward(float* x, int N) {
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    fftcore::RealForward(x, m);
    return 1;
}

int FFTPrepareRealForward(int N) {
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    fftcore::PrepareRealForward(m);
    return 1;
}

int FFTRealForwardDirect(float* x, int N) {
    return FFTRealForward(x, N);
}

int FFTRealForwardDouble(double* x, int N) {
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    fftcore::RealForward(x, m);
    return 1;
}

int FFTComplexForward(float* re, float* im, int N) {
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    fftcore::ComplexForward(re, im, m);
    return 1;
}

int FFTComplexForwardTabled(float* re, float* im, int N) {
    return FFTComplexForward(re, im, N);
}

int FFTComplexForwardCopy(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm) {
    if (CheckedLog2(N) < 0)
        return 0;
    std::memmove(dstRe, srcRe, size_t(N) * sizeof(float));
    std::memmove(dstIm, srcIm, size_t(N) * sizeof(float));
    return FFTComplexForward(dstRe, dstIm, N);
}

int FFTComplexInverse(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm) {
    if (CheckedLog2(N) < 0)
        return 0;
    std::memmove(dstRe, srcRe, size_t(N) * sizeof(float));
    for (int i = 0; i < N; ++i)
        dstIm[i] = -srcIm[i];
    FFTComplexForward(dstRe, dstIm, N);
    const float s = 1.0f / float(N);
    for (int i = 0; i < N; ++i) {
        dstRe[i] *= s;
        dstIm[i] *= -s;
    }
    return 1;
}

int InverseFFT(int N, const float* srcRe, const float* srcIm, float* dstRe, float* dstIm) {
    return FFTComplexInverse(N, srcRe, srcIm, dstRe, dstIm);
}

int ComplexFFT(int N, const float* src, float* re, float* im) {
    if (CheckedLog2(N) < 0)
        return 0;
    std::memmove(re, src, size_t(N) * sizeof(float));
    FFTRealForward(re, N);
    const int h = N / 2;
    im[0] = 0.0f;
    for (int k = 1; k < h; ++k)
        im[k] = re[N - k];
    for (int k = 1; k < h; ++k) {
        re[N - k] = re[k];
        im[N - k] = -im[k];
    }
    if (N > 1)
        im[h] = 0.0f;
    return 1;
}

int RealInverseDFTFull(int N, const float* src, float* re, float* im) {
    if (!ComplexFFT(N, src, re, im))
        return 0;
    const float s = 1.0f / float(N);
    for (int i = 0; i < N; ++i) {
        re[i] *= s;
        im[i] *= -s;
    }
    return 1;
}

int FFTPowerSpectrum(float* x, int N) {
    if (!FFTRealForward(x, N))
        return 0;
    const float n = float(N);
    const float b = std::sqrt(2.0f) / n;
    const int h = N / 2;
    x[0] = (x[0] / n) * (x[0] / n);
    for (int k = 1; k < h; ++k) {
        const float r = b * x[k], i = b * x[N - k];
        x[k] = r * r + i * i;
    }
    if (N > 1)
        x[h] = (x[h] / n) * (x[h] / n);
    return 1;
}

int FFTPowerPhaseSpectrum(float* x, int N) {
    if (!FFTRealForward(x, N))
        return 0;
    const float n = float(N);
    const float b = std::sqrt(2.0f) / n;
    const int h = N / 2;
    x[0] = (x[0] / n) * (x[0] / n);
    for (int k = 1; k < h; ++k) {
        const float re = x[k], im = x[N - k];
        const float r = b * re, i = b * im;
        x[k] = r * r + i * i;
        x[N - k] = float(std::atan2(double(im), double(re)) * kDegPerRad);
    }
    if (N > 1) {
        x[h] = 0.0f;
        ReverseImaginaryHalf(x, N);
    }
    return 1;
}

int FFTPowerPhaseSpectrumAt(float* x, int N, const int* bins, int count) {
    if (N < 4)
        return FFTPowerPhaseSpectrum(x, N);
    if (!FFTRealForward(x, N))
        return 0;
    const float n = float(N);
    const float b = std::sqrt(2.0f) / n;
    const int h = N / 2;
    thread_local std::vector<float> power;
    power.resize(size_t(h));
    float* p = power.data();
    p[0] = (x[0] / n) * (x[0] / n);
    for (int k = 1; k < h; ++k) {
        const float r = b * x[k], i = b * x[N - k];
        p[k] = r * r + i * i;
    }
    int peak = 0;
    FloatArrayMax(p, h, &peak);
    // The phases asked for, taken before the power overwrites the real parts.
    constexpr int kMaxBins = 8;
    int at[kMaxBins + 1];
    float phase[kMaxBins + 1];
    int m = 0;
    for (int i = -1; i < count && m <= kMaxBins; ++i) {
        const int k = i < 0 ? peak : bins[i];
        if (k < 0 || k >= h)
            continue;
        at[m] = k;
        phase[m++] = k == 0 ? 0.0f : float(std::atan2(double(x[N - k]), double(x[k])) * kDegPerRad);
    }
    std::memcpy(x, p, size_t(h) * sizeof(float));
    std::fill(x + h, x + N, 0.0f);
    for (int i = 0; i < m; ++i)
        x[h + at[i]] = phase[i];
    return 1;
}

int FFTPhaseSpectrum(float* x, int N) {
    if (!FFTRealForward(x, N))
        return 0;
    const float n = float(N);
    x[0] = (x[0] / n) * (x[0] / n);
    for (int k = 1; k < N / 2; ++k)
        x[k] = std::atan2(x[N - k], x[k]) * 57.29578f;
    return 1;
}

int FFTPowerSpectrumDouble(double* x, int N) {
    if (!FFTRealForwardDouble(x, N))
        return 0;
    const double n = double(N);
    const double b = std::sqrt(2.0) / n;
    x[0] = (x[0] / n) * (x[0] / n);
    for (int k = 1; k < N / 2; ++k) {
        const double r = b * x[k], i = b * x[N - k];
        x[k] = r * r + i * i;
    }
    return 1;
}

void ReverseImaginaryHalf(float* x, int N) {
    if (N > 4)
        std::reverse(x + N / 2 + 1, x + N);
}

int FFTReciprocalSpectrum(float* x, int N) {
    if (!FFTRealForward(x, N))
        return 0;
    ReverseImaginaryHalf(x, N);
    const int h = N / 2;
    x[0] = 1.0f / x[0];
    if (N > 1)
        x[h] = 1.0f / x[h]; // the real bin N/2 that the split order keeps in this slot
    for (int k = 1; k < h; ++k) {
        const float re = x[k], im = x[h + k];
        const float d = 1.0f / (re * re + im * im);
        x[k] = re * d;
        x[h + k] = -im * d;
    }
    return 1;
}

int ComputeInverseSpectrum(float* x, int N) {
    if (!FFTReciprocalSpectrum(x, N))
        return 0;
    for (int i = 0; i < N; ++i)
        if (!std::isfinite(x[i]))
            x[i] = 0.0f;
    return 1;
}

void SpectrumMultiply(float* a, const float* b, int N) {
    const int h = N / 2;
    if (N < 2) {
        if (N == 1)
            a[0] *= b[0];
        return;
    }
    a[0] *= b[0];
    a[h] *= b[h];
    for (int i = 1; i < h; ++i) {
        const float ar = a[i], ai = a[h + i], br = b[i], bi = b[h + i];
        a[i] = ar * br - ai * bi;
        a[h + i] = ar * bi + ai * br;
    }
}

int FFTHalfComplexToReal(float* x, int N) {
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    ReverseImaginaryHalf(x, N);
    fftcore::RealInversePacked(x, m);
    return 1;
}

void UnwrapPhaseDegrees(float* p, int count, int start) {
    if (start < 0)
        start = 0;
    if (start >= count)
        return;
    double prev = p[start], c = 0.0;
    for (int i = start; i < count; ++i) {
        const double v = p[i];
        const double d = v - prev;
        const double f = ((d + 180.0) - 360.0 * std::floor((d + 180.0) / 360.0)) - 180.0;
        if (std::fabs(d) >= 180.0)
            c += f - d;
        prev = v;
        p[i] = float(v + c);
    }
}

void ClearFFTTables() {
    fftcore::FreeTables();
}

void FreeFFTTables() {
    fftcore::FreeTables();
}
