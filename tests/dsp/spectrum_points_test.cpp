#include "dsp/spectrum_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/fft.h"

TEST(ResampleLinear, InterpolatesBetweenNeighboursAndIsZeroOutside) {
    const float src[4] = {0.0f, 10.0f, 20.0f, 40.0f}; // at 0, 100, 200, 300
    float dst[8];
    ResampleLinear(src, 100.0f, 4, dst, 50.0f, 8); // at 0, 50 ... 350
    const float expected[8] = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f, 30.0f, 40.0f, 0.0f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(dst[i], expected[i]) << i;
    // A position a rounding step past the last point still takes the last value.
    ResampleLinear(src, 100.0f, 4, dst, 300.0f * (1 + 1e-7f), 2);
    EXPECT_FLOAT_EQ(dst[1], 40.0f);
}

TEST(ResampleLinear, WithoutSpacingOrPointsEveryPointIsZero) {
    const float src[2] = {1.0f, 2.0f};
    float dst[3] = {7.0f, 7.0f, 7.0f};
    ResampleLinear(src, 0.0f, 2, dst, 1.0f, 3);
    for (float v : dst)
        EXPECT_EQ(v, 0.0f);
    dst[0] = 7.0f;
    ResampleLinear(src, 1.0f, 0, dst, 1.0f, 3);
    EXPECT_EQ(dst[0], 0.0f);
}

TEST(BandPowerSums, SineOfMeanSquarePLandsInItsBandAtItsLevel) {
    const int N = 8192;
    const double fs = 48000.0;
    const double p = 0.02; // mean square
    std::vector<float> x(N);
    const double f = 171 * fs / N; // 1002 Hz, on a bin
    for (int j = 0; j < N; ++j)
        x[j] = static_cast<float>(std::sqrt(2 * p) * std::sin(2 * M_PI * f * j / fs));
    FFTPowerSpectrum(x.data(), N);
    const float c = 1000.0f, k = static_cast<float>(std::pow(2.0, 1.0 / 6.0));
    const float lower[2] = {c / k, 2000.0f}, upper[2] = {c * k, 2500.0f};
    float out[2];
    BandPowerSums(x.data(), N / 2, lower, upper, out, 2, fs);
    EXPECT_NEAR(10 * std::log10(out[0]), 10 * std::log10(p), 0.05);
    EXPECT_LT(out[1], 1e-3 * p);
}

TEST(BandPowerSums, BandsBeyondTheSpectrumAreClampedToItsBins) {
    std::vector<float> s(16, 1.0f);
    const float lower[3] = {0.0f, 700.0f, 2000.0f}, upper[3] = {100.0f, 5000.0f, 9000.0f};
    float out[3];
    BandPowerSums(s.data(), 16, lower, upper, out, 3, 1600.0); // 50 Hz bins up to 800 Hz
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f); // bins 14 and 15 only
    EXPECT_FLOAT_EQ(out[2], 0.0f);
}
