#include "dsp/float_array_stats.h"

#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#define QVX_FLOAT_ARRAY_SSE 1
#endif

int FloatArrayFirstIndexOf(const float* x, int n, float value) {
    int i = 0;
#if QVX_FLOAT_ARRAY_SSE
    const __m128 v = _mm_set1_ps(value);
    for (; i + 8 <= n; i += 8) {
        const __m128 a = _mm_cmpeq_ps(_mm_loadu_ps(x + i), v), b = _mm_cmpeq_ps(_mm_loadu_ps(x + i + 4), v);
        if (_mm_movemask_ps(_mm_or_ps(a, b)) != 0)
            break;
    }
#endif
    while (i < n && !(x[i] == value))
        ++i;
    return i;
}

double FloatArraySum(const float* values, int count) {
    double s = 0.0;
    for (int i = 0; i < count; ++i)
        s += values[i];
    return s;
}

double FloatArrayMean(const float* values, int count) {
    return FloatArraySum(values, count) / count;
}

double FloatArrayEnergy(const float* values, int count) {
    double s = 0.0;
    for (int i = 0; i < count; ++i)
        s += double(values[i]) * values[i];
    return s;
}

double FloatArrayRms(const float* values, int count) {
    return std::sqrt(FloatArrayEnergy(values, count) / count);
}

namespace {

// First index of the value that wins under `better`, seeded from element 0.
template <typename Key, typename Better>
float Extremum(const float* values, int count, int* index, Key key, Better better) {
    if (count <= 0) {
        if (index)
            *index = 0;
        return 0.0f;
    }
    float best = key(values[0]);
    int at = 0;
    for (int i = 0; i < count; ++i) {
        const float v = key(values[i]);
        if (better(v, best)) {
            best = v;
            at = i;
        }
    }
    if (index)
        *index = at;
    return best;
}

} // namespace

float FloatArrayMax(const float* values, int count, int* index) {
    return Extremum(
        values, count, index, [](float x) { return x; }, [](float a, float b) { return a > b; });
}

float FloatArrayMin(const float* values, int count, int* index) {
    return Extremum(
        values, count, index, [](float x) { return x; }, [](float a, float b) { return a < b; });
}

float FloatArrayAbsMax(const float* values, int count, int* index) {
    return Extremum(
        values, count, index, [](float x) { return std::fabs(x); }, [](float a, float b) { return a > b; });
}

float FloatArrayPeakMagnitude(const float* values, int count, int* index) {
    const float sq = Extremum(
        values, count, index, [](float x) { return float(double(x) * x); },
        [](float a, float b) { return a > b; });
    return std::sqrt(sq);
}

void FloatArrayMinMax(const float* values, int count, float* min, float* max) {
    float lo = count > 0 ? values[0] : 0.0f, hi = lo;
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (v > hi)
            hi = v;
        if (v < lo)
            lo = v;
    }
    *min = lo;
    *max = hi;
}

void FloatArrayRmsMinMax(const float* values, int count, float* rms, float* min, float* max) {
    FloatArrayMinMax(values, count, min, max);
    *rms = float(FloatArrayRms(values, count));
}

void FloatArrayMeanMinMax(const float* values, int count, float* mean, float* min, float* max) {
    FloatArrayMinMax(values, count, min, max);
    *mean = float(FloatArraySum(values, count) / count);
}

void FloatArraySumMinMax(const float* values, int count, double* sum, double* min, double* max) {
    double s = 0.0, lo = count > 0 ? values[0] : 0.0, hi = lo;
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        s += v;
        if (v > hi)
            hi = v;
        if (v < lo)
            lo = v;
    }
    *sum = s;
    *min = lo;
    *max = hi;
}

void FloatArrayStatistics(const float* values, int count, double* energy, double* min, double* max,
                          int* minIndex, int* maxIndex, double* smallestMagnitude, double* largestMagnitude) {
    if (count <= 0) {
        *energy = *min = *max = *smallestMagnitude = *largestMagnitude = 0.0;
        return;
    }
    double e = 0.0, largest = 0.0, smallest = 1e+99;
    double lo = values[0], hi = values[0];
    int loAt = 0, hiAt = 0;
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        const double sq = v * v;
        e += sq;
        if (sq > largest)
            largest = sq;
        if (sq < smallest)
            smallest = sq;
        if (v > hi) {
            hi = v;
            hiAt = i;
        }
        if (v < lo) {
            lo = v;
            loAt = i;
        }
    }
    if (minIndex)
        *minIndex = loAt;
    if (maxIndex)
        *maxIndex = hiAt;
    *energy = e;
    *min = lo;
    *max = hi;
    *smallestMagnitude = std::sqrt(smallest);
    *largestMagnitude = std::sqrt(largest);
}

namespace {

// FloatArrayEnergyExtremes, writing the values to copy and, times the factors (or as they are), to
// products in the same pass where those are given; products may be x itself.
template <bool kCopy, bool kProducts, bool kFactors>
void EnergyExtremesPass(const float* x, int n, float* copy, float* products, const float* factors,
                        double* energy, float* min, float* max, float* absMin, float* absMax) {
    constexpr int kRuns = 4;
    double sums[kRuns] = {};
    float lo[kRuns], hi[kRuns], alo[kRuns], ahi[kRuns];
    for (int r = 0; r < kRuns; ++r) {
        lo[r] = hi[r] = x[0];
        alo[r] = ahi[r] = std::fabs(x[0]);
    }
    int i = 0;
#if QVX_FLOAT_ARRAY_SSE
    {
        // The four runs in the lanes of vectors: the same operations in the same order.
        __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
        __m128 vlo = _mm_set1_ps(lo[0]), vhi = _mm_set1_ps(hi[0]), valo = _mm_set1_ps(alo[0]),
               vahi = _mm_set1_ps(ahi[0]);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        for (; i + kRuns <= n; i += kRuns) {
            const __m128 v = _mm_loadu_ps(x + i), a = _mm_and_ps(v, magnitude);
            if (kCopy)
                _mm_storeu_ps(copy + i, v);
            if (kProducts)
                _mm_storeu_ps(products + i, kFactors ? _mm_mul_ps(v, _mm_loadu_ps(factors + i)) : v);
            const __m128d d01 = _mm_cvtps_pd(v), d23 = _mm_cvtps_pd(_mm_movehl_ps(v, v));
            s01 = _mm_add_pd(s01, _mm_mul_pd(d01, d01));
            s23 = _mm_add_pd(s23, _mm_mul_pd(d23, d23));
            vlo = _mm_min_ps(v, vlo);   // v < lo ? v : lo
            vhi = _mm_max_ps(v, vhi);   // v > hi ? v : hi
            valo = _mm_min_ps(a, valo); // a < alo ? a : alo
            vahi = _mm_max_ps(a, vahi); // a > ahi ? a : ahi
        }
        _mm_storeu_pd(sums, s01);
        _mm_storeu_pd(sums + 2, s23);
        _mm_storeu_ps(lo, vlo);
        _mm_storeu_ps(hi, vhi);
        _mm_storeu_ps(alo, valo);
        _mm_storeu_ps(ahi, vahi);
    }
#endif
    auto take = [&](int j, int r) {
        const float v = x[j], a = std::fabs(v);
        if (kCopy)
            copy[j] = v;
        if (kProducts)
            products[j] = kFactors ? v * factors[j] : v;
        sums[r] += static_cast<double>(v) * static_cast<double>(v);
        lo[r] = v < lo[r] ? v : lo[r];
        hi[r] = v > hi[r] ? v : hi[r];
        alo[r] = a < alo[r] ? a : alo[r];
        ahi[r] = ahi[r] < a ? a : ahi[r];
    };
    for (; i + kRuns <= n; i += kRuns)
        for (int r = 0; r < kRuns; ++r)
            take(i + r, r);
    for (; i < n; ++i)
        take(i, 0);
    for (int r = 1; r < kRuns; ++r) {
        lo[0] = lo[r] < lo[0] ? lo[r] : lo[0];
        hi[0] = hi[r] > hi[0] ? hi[r] : hi[0];
        alo[0] = alo[r] < alo[0] ? alo[r] : alo[0];
        ahi[0] = ahi[0] < ahi[r] ? ahi[r] : ahi[0];
    }
    *energy = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    *min = lo[0];
    *max = hi[0];
    *absMin = alo[0];
    *absMax = ahi[0];
}

} // namespace

void FloatArrayEnergyExtremes(const float* x, int n, double* energy, float* min, float* max, float* absMin,
                              float* absMax) {
    EnergyExtremesPass<false, false, false>(x, n, nullptr, nullptr, nullptr, energy, min, max, absMin,
                                            absMax);
}

void FloatArrayCopyEnergyExtremes(const float* x, int n, float* copy, float* products, const float* factors,
                                  double* energy, float* min, float* max, float* absMin, float* absMax) {
    if (copy && factors)
        EnergyExtremesPass<true, true, true>(x, n, copy, products, factors, energy, min, max, absMin, absMax);
    else if (copy)
        EnergyExtremesPass<true, true, false>(x, n, copy, products, nullptr, energy, min, max, absMin,
                                              absMax);
    else if (factors)
        EnergyExtremesPass<false, true, true>(x, n, nullptr, products, factors, energy, min, max, absMin,
                                              absMax);
    else
        EnergyExtremesPass<false, true, false>(x, n, nullptr, products, nullptr, energy, min, max, absMin,
                                               absMax);
}

double MaxWindowRms(const float* values, int count, int window, int* start) {
    if (window <= 0 || count < window)
        return 0.0;
    double e = 0.0;
    for (int i = 0; i < window; ++i)
        e += double(values[i]) * values[i];
    double best = e;
    int at = 0;
    // Every window up to the last one that fits is examined.
    for (int i = window; i < count; ++i) {
        const double out = values[i - window], in = values[i];
        e = e - out * out + in * in;
        if (e > best) {
            best = e;
            at = i - window + 1;
        }
    }
    if (start)
        *start = at;
    return std::sqrt(best / window);
}

int IsMonotonicFloatArray(const float* values, int count, int descending) {
    float bound = descending ? 1e37f : -1e37f;
    for (int i = 0; i < count; ++i) {
        const float v = values[i];
        if (descending ? v > bound : v < bound)
            return 0;
        bound = v;
    }
    return 1;
}

void ScaleFloatArray(float* values, int count, double factor) {
    for (int i = 0; i < count; ++i)
        values[i] = float(factor * values[i]);
}

#if QVX_FLOAT_ARRAY_SSE
namespace {

// The block loops eight floats at a time where the processor has AVX (chosen at run time), four with
// SSE2 otherwise; the same operations on every float either way.
bool HasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

__attribute__((target("avx"))) int MultiplyEights(float* values, const float* factors, int count) {
    int i = 0;
    for (; i + 7 < count; i += 8)
        _mm256_storeu_ps(values + i,
                         _mm256_mul_ps(_mm256_loadu_ps(values + i), _mm256_loadu_ps(factors + i)));
    return i;
}

__attribute__((target("avx"))) int AddWeightedEights(float* sums, float keep, const float* values,
                                                     float weight, int count) {
    const __m256 k = _mm256_set1_ps(keep), w = _mm256_set1_ps(weight);
    int i = 0;
    for (; i + 7 < count; i += 8)
        _mm256_storeu_ps(sums + i, _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(sums + i), k),
                                                 _mm256_mul_ps(w, _mm256_loadu_ps(values + i))));
    return i;
}

} // namespace
#endif

void MultiplyFloatArray(float* values, const float* factors, int count) {
    int i = 0;
#if QVX_FLOAT_ARRAY_SSE
    if (HasAvx())
        i = MultiplyEights(values, factors, count);
    for (; i + 3 < count; i += 4)
        _mm_storeu_ps(values + i, _mm_mul_ps(_mm_loadu_ps(values + i), _mm_loadu_ps(factors + i)));
#endif
    for (; i < count; ++i)
        values[i] *= factors[i];
}

void AddWeightedFloatArray(float* sums, float keep, const float* values, float weight, int count) {
    int i = 0;
#if QVX_FLOAT_ARRAY_SSE
    if (HasAvx())
        i = AddWeightedEights(sums, keep, values, weight, count);
    const __m128 k = _mm_set1_ps(keep), w = _mm_set1_ps(weight);
    for (; i + 3 < count; i += 4)
        _mm_storeu_ps(sums + i, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(sums + i), k),
                                           _mm_mul_ps(w, _mm_loadu_ps(values + i))));
#endif
    for (; i < count; ++i)
        sums[i] = sums[i] * keep + weight * values[i];
}

void AbsFloatArray(float* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = std::fabs(values[i]);
}

void SquareFloatArray(float* values, int count) {
    for (int i = 0; i < count; ++i)
        values[i] = values[i] * values[i];
}

double NormalizeGainForPeak(const float* values, int count) {
    float rms, lo, hi;
    FloatArrayRmsMinMax(values, count, &rms, &lo, &hi);
    const double peak = std::fabs(hi) < std::fabs(lo) ? std::fabs(lo) : std::fabs(hi);
    if (!(peak > 0.0)) // silence: nothing to bring up, keep the block as it is
        return 1.0;
    return (1.0 / peak) * 0.9999;
}

void NormalizeFloatArray(float* values, int count) {
    ScaleFloatArray(values, count, NormalizeGainForPeak(values, count));
}
