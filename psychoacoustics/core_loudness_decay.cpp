#include "psychoacoustics/core_loudness_decay.h"

#include <algorithm>
#include <cmath>

namespace {

// Two SSE2 halves on every x86-64, one AVX register where the processor has it; nothing is fused, so
// each lane steps as StepNonlinearDecay does.
typedef double V4 __attribute__((vector_size(32)));

#define QVX_INLINE inline __attribute__((always_inline))

QVX_INLINE void Splat(V4& v, double x) {
    v = V4{x, x, x, x};
}

struct DecayCoefficients {
    V4 B0, B1, B2, B3, B4, B5, eps, minusEps;
};

// StepNonlinearDecay in every lane: both branches are computed and each lane takes its own.
QVX_INLINE void Step(const DecayCoefficients& c, V4& last, V4& u2, V4& out, const V4& x) {
    const auto falling = x < last;
    const auto above = last > u2;
    const V4 t = c.B2 * last - c.B3 * u2;
    const V4 outAbove = t < x ? x : t; // std::max(t, x)
    V4 u2Above = c.B0 * last - c.B1 * u2;
    u2Above = u2Above > outAbove ? outAbove : u2Above;
    const V4 r = c.B4 * last;
    const V4 outBelow = r < x ? x : r;
    const V4 outFalling = above ? outAbove : outBelow;
    const V4 u2Falling = above ? u2Above : outBelow;
    const V4 d = x - last;
    const auto moved = (d >= c.eps) | (d <= c.minusEps) | (x > u2);
    const V4 u2Rising = moved ? x + (u2 - x) * c.B5 : x;
    out = falling ? outFalling : x;
    u2 = falling ? u2Falling : u2Rising;
    last = out;
}

constexpr int kDecayLanes = 4;
constexpr int kDecayGroups = (kCriticalBands + kDecayLanes - 1) / kDecayLanes;

// All groups of bands step side by side, so that each one's recursion overlaps with the others'.
QVX_INLINE void DecayAll(const double* B, double (*lastState)[kDecayLanes], double (*u2State)[kDecayLanes],
                         float* const* series, int count, bool next) {
    DecayCoefficients c;
    Splat(c.B0, B[0]);
    Splat(c.B1, B[1]);
    Splat(c.B2, B[2]);
    Splat(c.B3, B[3]);
    Splat(c.B4, B[4]);
    Splat(c.B5, B[5]);
    Splat(c.eps, 1e-5);
    Splat(c.minusEps, -1e-5);
    V4 last[kDecayGroups], u2[kDecayGroups];
    for (int g = 0; g < kDecayGroups; ++g)
        for (int l = 0; l < kDecayLanes; ++l) {
            last[g][l] = lastState[g][l];
            u2[g][l] = u2State[g][l];
        }
    V4 steps;
    Splat(steps, kDecaySubSteps);
    for (int j = 0; j < count; ++j) {
        const bool toward = j + 1 < count || next;
        V4 a[kDecayGroups] = {}, diff[kDecayGroups] = {};
        for (int band = 0; band < kCriticalBands; ++band) {
            a[band / kDecayLanes][band % kDecayLanes] = series[band][j];
            if (toward)
                diff[band / kDecayLanes][band % kDecayLanes] = series[band][j + 1];
        }
        V4 out[kDecayGroups];
        // The steps between two values go up by a 24th of their difference each: one division per value
        // instead of one per step, which changes a step's input by at most a unit in its last place.
#pragma GCC unroll 8
        for (int g = 0; g < kDecayGroups; ++g) {
            diff[g] = (diff[g] - a[g]) / steps;
            Step(c, last[g], u2[g], out[g], a[g]);
        }
        if (toward)
            for (int k = 1; k < kDecaySubSteps; ++k) {
                V4 kk;
                Splat(kk, k);
#pragma GCC unroll 8
                for (int g = 0; g < kDecayGroups; ++g) {
                    V4 ignored;
                    Step(c, last[g], u2[g], ignored, a[g] + kk * diff[g]);
                }
            }
        for (int band = 0; band < kCriticalBands; ++band)
            series[band][j] = static_cast<float>(out[band / kDecayLanes][band % kDecayLanes]);
    }
    for (int g = 0; g < kDecayGroups; ++g)
        for (int l = 0; l < kDecayLanes; ++l) {
            lastState[g][l] = last[g][l];
            u2State[g][l] = u2[g][l];
        }
}

void DecayBase(const double* B, double (*last)[kDecayLanes], double (*u2)[kDecayLanes], float* const* series,
               int count, bool next) {
    DecayAll(B, last, u2, series, count, next);
}

__attribute__((target("avx"))) void DecayAvx(const double* B, double (*last)[kDecayLanes],
                                             double (*u2)[kDecayLanes], float* const* series, int count,
                                             bool next) {
    DecayAll(B, last, u2, series, count, next);
}

} // namespace

void InitNonlinearDecay(NonlinearDecayState& s, double rate) {
    const double T = 1.0 / rate;
    const double root = std::sqrt(11733.333333333334);
    const double l1 = -120.0 + root, l2 = -120.0 - root;
    const double den = 0.075 * (l1 - l2);
    const double e1 = std::exp(l1 * T), e2 = std::exp(l2 * T);
    const double k1 = 1.0 + 0.075 * l1, k2 = 1.0 + 0.075 * l2;
    s.B0 = (e1 - e2) / den;
    s.B1 = (k2 * e1 - k1 * e2) / den;
    s.B2 = (k1 * e1 - k2 * e2) / den;
    s.B3 = k1 * k2 * (e1 - e2) / den;
    s.B4 = std::exp(-T / 0.015);
    s.B5 = std::exp(-T / 0.075);
    s.uo_last = 0.0;
    s.u2_last = 0.0;
}

double StepNonlinearDecay(double x, NonlinearDecayState& s) {
    double out, u2;
    if (x < s.uo_last) {
        if (s.uo_last > s.u2_last) {
            u2 = s.B0 * s.uo_last - s.B1 * s.u2_last;
            out = std::max(s.B2 * s.uo_last - s.B3 * s.u2_last, x);
            if (u2 > out)
                u2 = out;
        } else {
            out = std::max(s.B4 * s.uo_last, x);
            u2 = out;
        }
    } else {
        out = x;
        if (std::fabs(x - s.uo_last) >= 1e-5 || x > s.u2_last)
            u2 = x + (s.u2_last - x) * s.B5;
        else
            u2 = x;
    }
    s.uo_last = out;
    s.u2_last = u2;
    return out;
}

CCoreLoudnessDecay::CCoreLoudnessDecay(double seriesRate) {
    NonlinearDecayState s;
    InitNonlinearDecay(s, kDecaySubSteps * seriesRate);
    const double B[6] = {s.B0, s.B1, s.B2, s.B3, s.B4, s.B5};
    std::copy(B, B + 6, m_B);
}

void CCoreLoudnessDecay::Run(float* const* series, int count, bool next) {
    static_assert(kGroups == kDecayGroups && kLanes == kDecayLanes, "the state holds every lane");
    if (count <= 0)
        return;
    static const bool avx = __builtin_cpu_supports("avx");
    (avx ? DecayAvx : DecayBase)(m_B, m_out, m_u2, series, count, next);
}
