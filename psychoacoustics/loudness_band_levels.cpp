#include "psychoacoustics/loudness_band_levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "dsp/biquad_state.h"
#include "psychoacoustics/loudness_tables.h"

namespace {

// Four bands in the lanes of one vector: two SSE2 halves on every x86-64, one AVX register where the
// processor has it. No step is fused, so both give the same values.
typedef double V4 __attribute__((vector_size(32)));
typedef float F4 __attribute__((vector_size(16)));

#define QVX_INLINE inline __attribute__((always_inline))

constexpr int kBandLanes = 4;
constexpr int kBandGroups = kLoudnessBands / kBandLanes;
static_assert(kBandGroups * kBandLanes == kLoudnessBands, "the bands fill whole vectors");
// Samples per pass. Each step runs over a pass for all bands before the next step: each recursion then
// has the other bands' to overlap with, where one sample through all steps of a band would wait on
// each step in turn.
constexpr int kPassSamples = 240;

struct BandCoefficients {
    double gain[kBandGroups][kBandLanes];
    double b0[3][kBandGroups][kBandLanes], b1[3][kBandGroups][kBandLanes], b2[3][kBandGroups][kBandLanes];
    double a1[3][kBandGroups][kBandLanes], a2[3][kBandGroups][kBandLanes];
    double take[kBandGroups][kBandLanes], keep[kBandGroups][kBandLanes]; // smoothers: y = take x + keep y
};

const BandCoefficients& Coefficients() {
    static const BandCoefficients c = [] {
        BandCoefficients k{};
        for (int band = 0; band < kLoudnessBands; ++band) {
            const int g = band / kBandLanes, l = band % kBandLanes;
            for (int s = 0; s < 3; ++s) {
                CBiquadState section;
                SetupLoudnessSection(section, band, s);
                if (s == 0)
                    k.gain[g][l] = section.gain;
                k.b0[s][g][l] = section.b0;
                k.b1[s][g][l] = section.b1;
                k.b2[s][g][l] = section.b2;
                k.a1[s][g][l] = section.a1;
                k.a2[s][g][l] = section.a2;
            }
            const double d = std::exp(-1.0 / (LoudnessSmoothingTau(band) * kLoudnessInputRate));
            k.keep[g][l] = d;
            k.take[g][l] = 1.0 - d;
        }
        return k;
    }();
    return c;
}

// By reference: a 32-byte vector passed by value would change the calling convention without AVX.
QVX_INLINE void Load(V4& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}

// Float to double lanes. GCC's generic conversion of four floats takes the upper half through memory,
// which puts a store and a load on every recursion's path: half by half in SSE2, in one instruction
// where AVX is there (written out, since the AVX path is chosen at run time).
template <bool kAvx> QVX_INLINE void ToDouble(V4& out, const F4& in) {
    if constexpr (kAvx) {
        asm("vcvtps2pd %1, %t0" : "=x"(out) : "x"(in));
    } else {
        const __m128 f = in;
        const __m128d lo = _mm_cvtps_pd(f), hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
        out = V4{lo[0], lo[1], hi[0], hi[1]};
    }
}

// The states of all bands: per section the two past values of w, per smoother its output.
struct BandStates {
    V4 w1[3][kBandGroups] = {}, w2[3][kBandGroups] = {}, y[3][kBandGroups] = {};
};

// Section s of groups g0 .. g0 + G - 1 over n samples: w = g x - a1 w1 - a2 w2, y = b0 w + b1 w1 + b2 w2 in
// double, each output rounded to float. Section 0 takes the samples x, the later ones their input from
// buf (their gain is 1, and 1 x is x). A few groups at a time, so that their states stay in registers
// while their recursions overlap.
template <int G, bool kAvx>
QVX_INLINE void SectionPass(const BandCoefficients& c, BandStates& st, int s, int g0, const float* x, int n,
                            F4 (*buf)[kBandGroups]) {
    V4 w1[G], w2[G], gain[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        w1[g] = st.w1[s][g0 + g];
        w2[g] = st.w2[s][g0 + g];
        Load(gain[g], c.gain[g0 + g]);
    }
    for (int j = 0; j < n; ++j) {
        const double d = x ? x[j] : 0.0;
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            V4 a1, a2, b0, b1, b2, in;
            Load(a1, c.a1[s][g0 + g]);
            Load(a2, c.a2[s][g0 + g]);
            Load(b0, c.b0[s][g0 + g]);
            Load(b1, c.b1[s][g0 + g]);
            Load(b2, c.b2[s][g0 + g]);
            if (x)
                in = gain[g] * V4{d, d, d, d};
            else
                ToDouble<kAvx>(in, buf[j][g0 + g]);
            const V4 w = in - a1 * w1[g] - a2 * w2[g];
            buf[j][g0 + g] = __builtin_convertvector(b0 * w + b1 * w1[g] + b2 * w2[g], F4);
            w2[g] = w1[g];
            w1[g] = w;
        }
    }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        st.w1[s][g0 + g] = w1[g];
        st.w2[s][g0 + g] = w2[g];
    }
}

constexpr int kGroupsAtOnce = 4;

// The three sections of every band over n samples into buf.
template <bool kAvx>
QVX_INLINE void FilterPass(const BandCoefficients& c, BandStates& st, const float* x, int n,
                           F4 (*buf)[kBandGroups]) {
    for (int s = 0; s < 3; ++s) {
        SectionPass<kGroupsAtOnce, kAvx>(c, st, s, 0, s == 0 ? x : nullptr, n, buf);
        SectionPass<kBandGroups - kGroupsAtOnce, kAvx>(c, st, s, kGroupsAtOnce, s == 0 ? x : nullptr, n, buf);
    }
}

// Squared in float, then the three smoothers, each output a float.
template <int G, bool kAvx>
QVX_INLINE void SmoothGroups(const BandCoefficients& c, BandStates& st, int g0, int n,
                             F4 (*buf)[kBandGroups]) {
    V4 y[3][G], take[G], keep[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        for (int p = 0; p < 3; ++p)
            y[p][g] = st.y[p][g0 + g];
        Load(take[g], c.take[g0 + g]);
        Load(keep[g], c.keep[g0 + g]);
    }
    for (int j = 0; j < n; ++j)
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            F4 out = buf[j][g0 + g] * buf[j][g0 + g];
#pragma GCC unroll 3
            for (int p = 0; p < 3; ++p) {
                V4 v;
                ToDouble<kAvx>(v, out);
                y[p][g] = take[g] * v + keep[g] * y[p][g];
                out = __builtin_convertvector(y[p][g], F4);
            }
            buf[j][g0 + g] = out;
        }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g)
        for (int p = 0; p < 3; ++p)
            st.y[p][g0 + g] = y[p][g];
}

template <bool kAvx>
QVX_INLINE void SmoothPass(const BandCoefficients& c, BandStates& st, int n, F4 (*buf)[kBandGroups]) {
    SmoothGroups<kGroupsAtOnce, kAvx>(c, st, 0, n, buf);
    SmoothGroups<kBandGroups - kGroupsAtOnce, kAvx>(c, st, kGroupsAtOnce, n, buf);
}

template <bool kAvx>
QVX_INLINE void Levels(const float* x, int count, int step, float* const* bandLevels,
                       const std::function<void(int)>& done) {
    const BandCoefficients& c = Coefficients();
    BandStates st;
    F4 buf[kPassSamples][kBandGroups];
    const int levels = count / step;
    if (levels <= 0)
        return;
    // The samples after the last level's change nothing that is kept.
    const long long used = static_cast<long long>(levels - 1) * step + 1;
    // Whole steps per pass where a step is shorter than a pass.
    const int pass = step <= kPassSamples ? kPassSamples / step * step : kPassSamples;
    for (long long base = 0; base < used; base += pass) {
        const int n = static_cast<int>(std::min<long long>(pass, used - base));
        FilterPass<kAvx>(c, st, x + base, n, buf);
        SmoothPass<kAvx>(c, st, n, buf);
        for (long long at = (base + step - 1) / step * step; at < base + n; at += step) {
            const int m = static_cast<int>(at / step);
            const F4* v = buf[at - base];
            for (int band = 0; band < kLoudnessBands; ++band) {
                const double level = v[band / kBandLanes][band % kBandLanes];
                bandLevels[band][m] = static_cast<float>(10.0 * std::log10((level + 1e-12) * 2.5e9));
            }
        }
        if (done)
            done(static_cast<int>(std::min<long long>(levels, (base + n - 1) / step + 1)));
    }
}

template <bool kAvx> QVX_INLINE void MeanSquares(const float* x, int count, int start, double* meanSquare) {
    const BandCoefficients& c = Coefficients();
    BandStates st;
    F4 buf[kPassSamples][kBandGroups];
    V4 sum[kBandGroups] = {};
    for (int base = 0; base < count; base += kPassSamples) {
        const int n = std::min(kPassSamples, count - base);
        FilterPass<kAvx>(c, st, x + base, n, buf);
        for (int j = std::max(0, start - base); j < n; ++j)
#pragma GCC unroll 8
            for (int g = 0; g < kBandGroups; ++g) {
                V4 v;
                ToDouble<kAvx>(v, buf[j][g]);
                sum[g] += v * v;
            }
    }
    for (int band = 0; band < kLoudnessBands; ++band)
        meanSquare[band] = sum[band / kBandLanes][band % kBandLanes] / (count - start);
}

void LevelsBase(const float* x, int count, int step, float* const* bandLevels,
                const std::function<void(int)>& done) {
    Levels<false>(x, count, step, bandLevels, done);
}
__attribute__((target("avx"))) void LevelsAvx(const float* x, int count, int step, float* const* bandLevels,
                                              const std::function<void(int)>& done) {
    Levels<true>(x, count, step, bandLevels, done);
}
void MeanSquaresBase(const float* x, int count, int start, double* meanSquare) {
    MeanSquares<false>(x, count, start, meanSquare);
}
__attribute__((target("avx"))) void MeanSquaresAvx(const float* x, int count, int start, double* meanSquare) {
    MeanSquares<true>(x, count, start, meanSquare);
}

bool HasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}

} // namespace

void LoudnessBandLevels(const float* samples, int count, int step, float* const* bandLevels,
                        const std::function<void(int)>& done) {
    if (!samples || count <= 0 || step <= 0)
        return;
    (HasAvx() ? LevelsAvx : LevelsBase)(samples, count, step, bandLevels, done);
}

void LoudnessBandMeanSquares(const float* samples, int count, int start, double* meanSquare) {
    if (!samples || start < 0 || start >= count)
        return;
    (HasAvx() ? MeanSquaresAvx : MeanSquaresBase)(samples, count, start, meanSquare);
}
