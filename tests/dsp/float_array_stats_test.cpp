#include "dsp/float_array_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

TEST(FloatArrayStats, SumsAndMeansAccumulateInDouble) {
    // 2^24 + 1 + 1 ... is lost in a float accumulator, not in a double one.
    std::vector<float> v(1001, 1.0f);
    v[0] = 16777216.0f;
    EXPECT_EQ(FloatArraySum(v.data(), 1001), 16777216.0 + 1000.0);
    EXPECT_DOUBLE_EQ(FloatArrayMean(v.data(), 1001), (16777216.0 + 1000.0) / 1001);
    const float e[] = {3, 4};
    EXPECT_EQ(FloatArrayEnergy(e, 2), 25.0);
    EXPECT_DOUBLE_EQ(FloatArrayRms(e, 2), std::sqrt(12.5));
}

TEST(FloatArrayStats, EmptyBlock) {
    EXPECT_EQ(FloatArraySum(nullptr, 0), 0.0);
    EXPECT_EQ(FloatArrayEnergy(nullptr, 0), 0.0);
    EXPECT_TRUE(std::isnan(FloatArrayMean(nullptr, 0)));
    EXPECT_TRUE(std::isnan(FloatArrayRms(nullptr, 0)));
    int at = 5;
    EXPECT_EQ(FloatArrayMax(nullptr, 0, &at), 0.0f);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(MaxWindowRms(nullptr, 0, 4), 0.0);
    EXPECT_EQ(IsMonotonicFloatArray(nullptr, 0, 0), 1);
}

TEST(FloatArrayStats, ExtremaKeepTheFirstIndexOfATie) {
    const struct {
        std::vector<float> v;
        float (*fn)(const float*, int, int*);
        float value;
        int index;
    } cases[] = {
        {{3, 7, 7, 1}, FloatArrayMax, 7, 1},
        {{2, -1, -1}, FloatArrayMin, -1, 1},
        {{-5, 4}, FloatArrayAbsMax, 5, 0},
        {{5, -5}, FloatArrayAbsMax, 5, 0},
        {{0.5f, 0.6f}, FloatArrayPeakMagnitude, 0.6f, 1},
        {{-3, 1}, FloatArrayPeakMagnitude, 3, 0},
        {{4}, FloatArrayMax, 4, 0},
    };
    for (const auto& c : cases) {
        int at = -1;
        EXPECT_FLOAT_EQ(c.fn(c.v.data(), int(c.v.size()), &at), c.value);
        EXPECT_EQ(at, c.index);
        EXPECT_FLOAT_EQ(c.fn(c.v.data(), int(c.v.size()), nullptr), c.value);
    }
}

TEST(FloatArrayStats, CombinedMinMax) {
    const float v[] = {0.5f, -2.0f, 3.0f, 1.0f};
    float lo, hi, rms, mean;
    FloatArrayMinMax(v, 4, &lo, &hi);
    EXPECT_EQ(lo, -2.0f);
    EXPECT_EQ(hi, 3.0f);
    FloatArrayRmsMinMax(v, 4, &rms, &lo, &hi);
    EXPECT_FLOAT_EQ(rms, float(std::sqrt((0.25 + 4 + 9 + 1) / 4)));
    FloatArrayMeanMinMax(v, 4, &mean, &lo, &hi);
    EXPECT_FLOAT_EQ(mean, 2.5f / 4);
    double s, dlo, dhi;
    FloatArraySumMinMax(v, 4, &s, &dlo, &dhi);
    EXPECT_EQ(s, 2.5);
    EXPECT_EQ(dlo, -2.0);
    EXPECT_EQ(dhi, 3.0);
}

TEST(FloatArrayStats, Statistics) {
    const float v[] = {0.5f, -2.0f, 3.0f, -0.25f, 3.0f};
    double e, lo, hi, small, large;
    int loAt = -1, hiAt = -1;
    FloatArrayStatistics(v, 5, &e, &lo, &hi, &loAt, &hiAt, &small, &large);
    EXPECT_EQ(e, 0.25 + 4 + 9 + 0.0625 + 9);
    EXPECT_EQ(lo, -2.0);
    EXPECT_EQ(hi, 3.0);
    EXPECT_EQ(loAt, 1);
    EXPECT_EQ(hiAt, 2);
    EXPECT_EQ(small, 0.25);
    EXPECT_EQ(large, 3.0);
    FloatArrayStatistics(v, 5, &e, &lo, &hi, nullptr, nullptr, &small, &large);
    EXPECT_EQ(large, 3.0);
}

// The interleaved runs against one plain pass: every length around the run width, extremes in the
// tail that the runs leave to the last loop, and a value that is not a number after the first.
TEST(FloatArrayStats, EnergyExtremesMatchOnePlainPass) {
    const float v[] = {0.5f, -2.0f, 3.0f, -0.25f, 1.0f, 0.125f, -1.5f, 2.5f, -4.0f, 5.0f};
    for (int n = 1; n <= 10; ++n) {
        double energy = 0.0, e = 0.0;
        float lo = v[0], hi = v[0], alo = std::fabs(v[0]), ahi = alo;
        for (int i = 0; i < n; ++i) {
            e += double(v[i]) * v[i];
            lo = std::min(lo, v[i]);
            hi = std::max(hi, v[i]);
            alo = std::min(alo, std::fabs(v[i]));
            ahi = std::max(ahi, std::fabs(v[i]));
        }
        float min, max, absMin, absMax;
        FloatArrayEnergyExtremes(v, n, &energy, &min, &max, &absMin, &absMax);
        EXPECT_EQ(energy, e) << n; // sums of these few squares are exact either way
        EXPECT_EQ(min, lo) << n;
        EXPECT_EQ(max, hi) << n;
        EXPECT_EQ(absMin, alo) << n;
        EXPECT_EQ(absMax, ahi) << n;
    }
    // Longer blocks, through the vector loop: four runs, each summed in order.
    for (int n : {8, 13, 64}) {
        std::vector<float> w(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            w[size_t(i)] = (i % 3 ? 1.0f : -1.0f) * (0.1f + 0.37f * float((i * 7) % 11));
        double runs[4] = {};
        float lo = w[0], hi = w[0], alo = std::fabs(w[0]), ahi = alo;
        for (int i = 0; i < n; ++i) {
            runs[i < n / 4 * 4 ? i % 4 : 0] += double(w[size_t(i)]) * w[size_t(i)];
            lo = std::min(lo, w[size_t(i)]);
            hi = std::max(hi, w[size_t(i)]);
            alo = std::min(alo, std::fabs(w[size_t(i)]));
            ahi = std::max(ahi, std::fabs(w[size_t(i)]));
        }
        double energy;
        float min, max, absMin, absMax;
        FloatArrayEnergyExtremes(w.data(), n, &energy, &min, &max, &absMin, &absMax);
        EXPECT_EQ(energy, (runs[0] + runs[1]) + (runs[2] + runs[3])) << n;
        EXPECT_EQ(min, lo) << n;
        EXPECT_EQ(max, hi) << n;
        EXPECT_EQ(absMin, alo) << n;
        EXPECT_EQ(absMax, ahi) << n;
    }
    const float withNaN[] = {1.0f, -3.0f, std::nanf(""), 2.0f, 0.5f};
    double energy;
    float min, max, absMin, absMax;
    FloatArrayEnergyExtremes(withNaN, 5, &energy, &min, &max, &absMin, &absMax);
    EXPECT_TRUE(std::isnan(energy));
    EXPECT_EQ(min, -3.0f);
    EXPECT_EQ(max, 2.0f);
    EXPECT_EQ(absMin, 0.5f);
    EXPECT_EQ(absMax, 3.0f);
}

// The one pass that also copies and windows gives the statistics of FloatArrayEnergyExtremes bit for bit,
// the values unchanged in the copy and the products of MultiplyFloatArray, also in place; lengths through
// the vector loop and its tail.
TEST(FloatArrayStats, CopyEnergyExtremesEqualsTheSeparatePasses) {
    for (int n : {1, 3, 4, 7, 13, 21, 4096}) {
        std::vector<float> x(static_cast<size_t>(n)), f(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            x[size_t(i)] = std::sin(0.37f * float(i)) * (1.0f + 0.001f * float(i)) - 0.1f;
            f[size_t(i)] = 0.5f - 0.5f * std::cos(0.01f * float(i));
        }
        double energy;
        float min, max, absMin, absMax;
        FloatArrayEnergyExtremes(x.data(), n, &energy, &min, &max, &absMin, &absMax);
        std::vector<float> windowed = x;
        MultiplyFloatArray(windowed.data(), f.data(), n);
        for (const bool withFactors : {false, true})
            for (const bool inPlace : {false, true}) {
                std::vector<float> copy(size_t(n), -7.0f),
                    products = inPlace ? x : std::vector<float>(size_t(n));
                double e2;
                float lo, hi, alo, ahi;
                FloatArrayCopyEnergyExtremes(inPlace ? products.data() : x.data(), n, copy.data(),
                                             products.data(), withFactors ? f.data() : nullptr, &e2, &lo, &hi,
                                             &alo, &ahi);
                EXPECT_EQ(e2, energy) << n;
                EXPECT_EQ(lo, min) << n;
                EXPECT_EQ(hi, max) << n;
                EXPECT_EQ(alo, absMin) << n;
                EXPECT_EQ(ahi, absMax) << n;
                EXPECT_EQ(copy, x) << n;
                EXPECT_EQ(products, withFactors ? windowed : x) << n << " " << inPlace;
            }
    }
}

// The block loops take eight, four or one value at a time: every length up to a few vectors gives each
// value what the one-value formula gives.
TEST(FloatArrayStats, WindowAndWeightedSumsOfEveryLengthMatchTheFormula) {
    for (int n = 0; n <= 21; ++n) {
        std::vector<float> x(size_t(n) + 1), f(size_t(n) + 1), sums(size_t(n) + 1);
        for (int i = 0; i <= n; ++i) {
            x[size_t(i)] = 0.3f * float(i) - 2.1f;
            f[size_t(i)] = 1.0f / float(i + 3);
            sums[size_t(i)] = float(i) * 0.7f;
        }
        std::vector<float> windowed = x, summed = sums;
        MultiplyFloatArray(windowed.data(), f.data(), n);
        AddWeightedFloatArray(summed.data(), 0.75f, x.data(), 0.25f, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(windowed[size_t(i)], x[size_t(i)] * f[size_t(i)]) << n << " " << i;
            EXPECT_EQ(summed[size_t(i)], sums[size_t(i)] * 0.75f + 0.25f * x[size_t(i)]) << n << " " << i;
        }
        // Past the count nothing is touched.
        EXPECT_EQ(windowed[size_t(n)], x[size_t(n)]);
        EXPECT_EQ(summed[size_t(n)], sums[size_t(n)]);
    }
}

TEST(FloatArrayStats, MaxWindowRms) {
    const float v[] = {0, 1, 0, 0, 3, 4, 0, 0};
    int start = -1;
    // loudest pair is (3, 4) at 4
    EXPECT_DOUBLE_EQ(MaxWindowRms(v, 8, 2, &start), std::sqrt(25.0 / 2));
    EXPECT_EQ(start, 4);
    // the window reaching the last value is examined too
    const float tail[] = {1, 0, 0, 0, 0, 5};
    EXPECT_DOUBLE_EQ(MaxWindowRms(tail, 6, 2, &start), std::sqrt(25.0 / 2));
    EXPECT_EQ(start, 4);
    // count = window: the whole block
    EXPECT_DOUBLE_EQ(MaxWindowRms(v, 8, 8, &start), std::sqrt(26.0 / 8));
    EXPECT_EQ(start, 0);
    start = 99;
    EXPECT_EQ(MaxWindowRms(v, 3, 4, &start), 0.0);
    EXPECT_EQ(start, 99);
    EXPECT_EQ(MaxWindowRms(v, 8, 0, &start), 0.0);
}

TEST(FloatArrayStats, Monotony) {
    const struct {
        std::vector<float> v;
        int descending, expect;
    } cases[] = {
        {{1, 1, 2}, 0, 1}, {{1, 2, 1.5f}, 0, 0}, {{-1e30f, 0}, 0, 1}, {{3, 3, 1}, 1, 1}, {{3, 4}, 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsMonotonicFloatArray(c.v.data(), int(c.v.size()), c.descending), c.expect);
}

TEST(FloatArrayStats, InPlaceOperations) {
    std::vector<float> v = {1.5f, -2.0f, 0.0f};
    ScaleFloatArray(v.data(), 3, 0.0);
    EXPECT_EQ(v, (std::vector<float>{0, 0, 0}));
    v = {1.5f, -2.0f};
    ScaleFloatArray(v.data(), 0, 3.0);
    ScaleFloatArray(v.data(), -1, 3.0);
    EXPECT_EQ(v, (std::vector<float>{1.5f, -2.0f}));
    ScaleFloatArray(v.data(), 2, -2.0);
    EXPECT_EQ(v, (std::vector<float>{-3.0f, 4.0f}));
    AbsFloatArray(v.data(), 2);
    EXPECT_EQ(v, (std::vector<float>{3.0f, 4.0f}));
    SquareFloatArray(v.data(), 2);
    EXPECT_EQ(v, (std::vector<float>{9.0f, 16.0f}));
}

TEST(FloatArrayStats, Normalize) {
    std::vector<float> v = {-0.5f, 0.25f};
    EXPECT_DOUBLE_EQ(NormalizeGainForPeak(v.data(), 2), 1.9998);
    NormalizeFloatArray(v.data(), 2);
    EXPECT_FLOAT_EQ(v[0], -0.9999f);
    EXPECT_FLOAT_EQ(v[1], 0.49995f);
    // silence stays silence instead of turning into not-a-number
    std::vector<float> z = {0.0f, 0.0f};
    EXPECT_EQ(NormalizeGainForPeak(z.data(), 2), 1.0);
    NormalizeFloatArray(z.data(), 2);
    EXPECT_EQ(z, (std::vector<float>{0.0f, 0.0f}));
}

} // namespace

TEST(FloatArrayStats, FirstIndexOfAValue) {
    // The value first at every place of a block of 19 (within and after the vector steps), twice, not
    // at all; -0 is found as 0; a value that is not a number is never found.
    for (int at = 0; at < 19; ++at) {
        std::vector<float> v(19, 1.0f);
        v[static_cast<size_t>(at)] = 5.0f;
        v[18] = 5.0f;
        EXPECT_EQ(FloatArrayFirstIndexOf(v.data(), 19, 5.0f), at) << at;
        EXPECT_EQ(FloatArrayFirstIndexOf(v.data(), at, 5.0f), at) << at; // not in the first at values
    }
    const float zeros[] = {1.0f, -0.0f, 0.0f};
    EXPECT_EQ(FloatArrayFirstIndexOf(zeros, 3, 0.0f), 1);
    const float nan = std::nanf("");
    const float withNaN[] = {nan, 2.0f, nan};
    EXPECT_EQ(FloatArrayFirstIndexOf(withNaN, 3, nan), 3);
    EXPECT_EQ(FloatArrayFirstIndexOf(withNaN, 3, 2.0f), 1);
    EXPECT_EQ(FloatArrayFirstIndexOf(withNaN, 0, 2.0f), 0);
}
