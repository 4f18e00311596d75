#include "dsp/fft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/fft_core.h"
#include "dsp/float_array_stats.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define QVX_FFT_SSE 1
#endif

namespace {

// log2 of a size the transforms accept, or -1.
int CheckedLog2(int n) {
    if (n <= 0 || (n & (n - 1)) != 0)
        return -1;
    const int m = Log2Int(n);
    return m <= fftcore::kMaxLog2 ? m : -1;
}

constexpr double kDegPerRad = 57.29577951308232;

#if QVX_FFT_SSE
// Eight bins at a time with AVX2 from bin k on: the powers into p, and per lane the largest power and its
// first bin. Returns the bin after the last one done.
__attribute__((target("avx2"))) int PowerEights(const float* c, int k, int h, float b, float* p, float* tops,
                                                int* wheres) {
    const __m256 scale = _mm256_set1_ps(b);
    __m256 top = _mm256_set1_ps(p[0]);
    __m256i where = _mm256_setzero_si256();
    __m256i index = _mm256_setr_epi32(k, k + 1, k + 2, k + 3, k + 4, k + 5, k + 6, k + 7);
    const __m256i eight = _mm256_set1_epi32(8);
    for (; k + 7 < h; k += 8) {
        const __m256 lo = _mm256_mul_ps(_mm256_loadu_ps(c + 2 * k), scale);
        const __m256 hi = _mm256_mul_ps(_mm256_loadu_ps(c + 2 * k + 8), scale);
        // Within each 128-bit half: bins 0 1 4 5 | 2 3 6 7; the 64-bit pairs are put back in order.
        const __m256 re = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 im = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 mixed = _mm256_add_ps(_mm256_mul_ps(re, re), _mm256_mul_ps(im, im));
        const __m256 power =
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(mixed), _MM_SHUFFLE(3, 1, 2, 0)));
        _mm256_storeu_ps(p + k, power);
        const __m256 larger = _mm256_cmp_ps(power, top, _CMP_GT_OQ);
        top = _mm256_blendv_ps(top, power, larger);
        where = _mm256_castps_si256(
            _mm256_blendv_ps(_mm256_castsi256_ps(where), _mm256_castsi256_ps(index), larger));
        index = _mm256_add_epi32(index, eight);
    }
    _mm256_storeu_ps(tops, top);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(wheres), where);
    return k;
}

bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

// The power of FFTPowerSpectrum from FFTW's half spectrum c (Re, Im of bins 0..h) into p[0..h-1], and
// the first bin of the largest power (the one FloatArrayMax finds). Several bins at a time; each power is
// computed as the one-bin formula computes it, so the values are the same.
int PowerOfHalfSpectrum(const float* c, int h, float n, float* p) {
    const float b = std::sqrt(2.0f) / n;
    p[0] = (c[0] / n) * (c[0] / n);
    float best = p[0];
    int at = 0;
    int k = 1;
#if QVX_FFT_SSE
    // Each lane holds the first bin of its largest power; the earliest of the lanes' largest wins.
    auto merge = [&](const float* tops, const int* wheres, int lanes) {
        for (int l = 0; l < lanes; ++l)
            if (tops[l] > best || (tops[l] == best && wheres[l] < at)) {
                best = tops[l];
                at = wheres[l];
            }
    };
    if (HasAvx2() && h > 8) {
        float tops[8];
        int wheres[8];
        k = PowerEights(c, k, h, b, p, tops, wheres);
        merge(tops, wheres, 8);
    }
    const __m128 scale = _mm_set1_ps(b);
    __m128 top = _mm_set1_ps(best);
    __m128i where = _mm_set1_epi32(at);
    __m128i index = _mm_setr_epi32(k, k + 1, k + 2, k + 3);
    const __m128i four = _mm_set1_epi32(4);
    for (; k + 3 < h; k += 4) {
        const __m128 lo = _mm_mul_ps(_mm_loadu_ps(c + 2 * k), scale);
        const __m128 hi = _mm_mul_ps(_mm_loadu_ps(c + 2 * k + 4), scale);
        const __m128 re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 power = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        _mm_storeu_ps(p + k, power);
        const __m128 larger = _mm_cmpgt_ps(power, top);
        top = _mm_or_ps(_mm_and_ps(larger, power), _mm_andnot_ps(larger, top));
        const __m128i take = _mm_castps_si128(larger);
        where = _mm_or_si128(_mm_and_si128(take, index), _mm_andnot_si128(take, where));
        index = _mm_add_epi32(index, four);
    }
    alignas(16) float tops[4];
    alignas(16) int wheres[4];
    _mm_store_ps(tops, top);
    _mm_store_si128(reinterpret_cast<__m128i*>(wheres), where);
    merge(tops, wheres, 4);
#endif
    for (; k < h; ++k) {
        const float r = b * c[2 * k], i = b * c[2 * k + 1];
        p[k] = r * r + i * i;
        if (p[k] > best) {
            best = p[k];
            at = k;
        }
    }
    return at;
}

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

int FFTPowerPhaseSpectrumAt(float* x, int N, const int* bins, int count, int* peakBin) {
    if (N < 4) {
        const int ok = FFTPowerPhaseSpectrum(x, N);
        if (ok && peakBin)
            FloatArrayMax(x, N / 2, peakBin);
        return ok;
    }
    const int m = CheckedLog2(N);
    if (m < 0)
        return 0;
    const float* c = fftcore::RealForwardHalfSpectrum(x, m);
    if (!c)
        return 0;
    const int h = N / 2;
    const float n = float(N);
    const int peak = PowerOfHalfSpectrum(c, h, n, x);
    // The phases asked for, from the transform's bins.
    constexpr int kMaxBins = 8;
    int at[kMaxBins + 1];
    float phase[kMaxBins + 1];
    int taken = 0;
    for (int i = -1; i < count && taken <= kMaxBins; ++i) {
        const int k = i < 0 ? peak : bins[i];
        if (k < 0 || k >= h)
            continue;
        at[taken] = k;
        phase[taken++] =
            k == 0 ? 0.0f : float(std::atan2(double(c[2 * k + 1]), double(c[2 * k])) * kDegPerRad);
    }
    std::fill(x + h, x + N, 0.0f);
    for (int i = 0; i < taken; ++i)
        x[h + at[i]] = phase[i];
    if (peakBin)
        *peakBin = peak;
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
