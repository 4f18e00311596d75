#pragma once
// The steps of the Zwicker procedure that the stationary functions and the time-varying chain share.
// T is the precision of the slope computation: float for the stationary functions, double for the
// time-varying chain.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "psychoacoustics/loudness_tables.h"

// 10^y. In double as e^(y ln 10), which differs from the power by a few units in the last place and
// costs a fraction of it: the time-varying chain takes some fifty of these per value.
template <typename T> T Pow10(T y) {
    if constexpr (std::is_same<T, double>::value)
        return std::exp(y * 2.302585092994045684);
    else
        return std::pow(T(10), y);
}

// Intensity of low band i (0..10) at level L after the level-dependent correction.
template <typename T> T CorrectedLowBandIntensity(T L, int i) {
    int j = 0;
    while (j < 7 && L > T(kRAP[j]) - T(kDLL[j][i]))
        ++j;
    return Pow10<T>((L + T(kDLL[j][i])) / T(10));
}

// Core loudness of critical band i at the excitation level LE (already adapted).
template <typename T> T CoreLoudnessAbove(T LE, int i) {
    const T ltq = T(kLTQ[i]);
    if constexpr (std::is_same<T, double>::value) {
        // The band's factor once; the fourth root as two square roots.
        static const struct Scales {
            double v[20];
            Scales() {
                for (int b = 0; b < 20; ++b)
                    v[b] = 0.0635 * std::pow(10.0, 0.025 * double(kLTQ[b]));
            }
        } scales;
        return scales.v[i] * (std::sqrt(std::sqrt(0.75 + 0.25 * Pow10<T>((LE - ltq) / 10.0))) - 1.0);
    } else {
        return T(0.0635) * std::pow(T(10), T(0.025) * ltq) *
               (std::pow(T(0.75) + T(0.25) * std::pow(T(10), (LE - ltq) / T(10)), T(0.25)) - T(1));
    }
}

// The lowest critical band is lowered at small values.
template <typename T> T CorrectedLowestCoreLoudness(T ns0) {
    const T c = T(0.4) + T(0.32) * std::pow(ns0, T(0.2));
    return c < T(1) ? c * ns0 : ns0;
}

// The abscissae of the pattern points: 0.1 with 0.1 added k times in precision T for point k. The sums
// are the same for every pattern, so they are taken from a table instead of being added up again along
// each pattern.
template <typename T> struct PatternAbscissae {
    static constexpr int kSize = 320; // past the last point that the slopes reach
    T z[kSize];
    PatternAbscissae() {
        z[0] = T(0.1);
        for (int i = 1; i < kSize; ++i)
            z[i] = z[i - 1] + T(0.1);
    }
    static const PatternAbscissae& Get() {
        static const PatternAbscissae table;
        return table;
    }
    T operator()(int k) const {
        if (k < kSize)
            return z[k];
        T v = z[kSize - 1];
        for (int i = kSize - 1; i < k; ++i)
            v += T(0.1);
        return v;
    }
};

// Total loudness of the 21 core loudness values; store(k, value) receives the pattern points 0..239.
// The abscissae are accumulated by adding 0.1 in precision T.
template <typename T, typename Store> T LoudnessSlopes(const T* ns, Store&& store) {
    const PatternAbscissae<T>& abscissa = PatternAbscissae<T>::Get();
    T N = 0, Z1 = 0, N1 = 0;
    int j = 0, k = 0;
    for (int i = 0; i < kCriticalBands; ++i) {
        const T limit = T(kZUP[i]) + T(0.0001);
        const int g = std::max(0, std::min(i - 1, 7)); // the falling part never occurs at i = 0
        while (Z1 < limit) {
            T N2, Z2;
            if (N1 > ns[i]) {
                N2 = T(kRNS[j]);
                if (N2 < ns[i])
                    N2 = ns[i];
                const T usl = T(kUSL[j][g]);
                T DZ = (N1 - N2) / usl;
                Z2 = Z1 + DZ;
                if (Z2 > limit) {
                    Z2 = limit;
                    DZ = Z2 - Z1;
                    N2 = N1 - DZ * usl;
                }
                N += DZ * (N1 + N2) / T(2);
                for (T ZK = abscissa(k); ZK <= Z2; ZK = abscissa(k)) {
                    if (k < kPatternPoints)
                        store(k, N1 - (ZK - Z1) * usl);
                    ++k;
                }
            } else {
                if (N1 < ns[i]) {
                    j = 0;
                    while (j < 18 && !(T(kRNS[j]) < ns[i]))
                        ++j;
                }
                N2 = ns[i];
                Z2 = limit;
                N += N2 * (Z2 - Z1);
                while (abscissa(k) <= Z2) {
                    if (k < kPatternPoints)
                        store(k, N2);
                    ++k;
                }
            }
            while (j <= 16 && T(kRNS[j]) >= N2)
                ++j;
            if (j > 17)
                j = 17;
            Z1 = Z2;
            N1 = N2;
        }
    }
    return N > T(0) ? N : T(0);
}

// Sharpness of a 240-point pattern (point k at 0.1 (k + 1) Bark), weighted above 15.8 Bark.
template <typename T> T PatternSharpness(const float* pattern) {
    T sum = 0, weighted = 0;
    for (int k = 0; k < kPatternPoints; ++k) {
        const T z = T(0.1) * T(k + 1);
        T g = T(1);
        if (z > T(15.8))
            g = std::max(T(1), T(0.15) * std::exp(T(0.42) * (z - T(15.8))) + T(0.85));
        sum += T(pattern[k]);
        weighted += T(pattern[k]) * g * z;
    }
    return sum > T(0) ? T(0.10852) * weighted / sum : T(0);
}
