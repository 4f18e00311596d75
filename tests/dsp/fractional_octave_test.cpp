#include "dsp/fractional_octave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

int FractionValue(const char* label) {
    for (int i = 0; i < OctaveFractionCount; ++i)
        if (std::strcmp(OctaveFractionNames[i], label) == 0)
            return OctaveFractionValues[i];
    return 0;
}

TEST(FractionalOctave, FractionTable) {
    EXPECT_EQ(OctaveFractionCount, 9);
    EXPECT_EQ(FractionValue("1/12"), 12);
    EXPECT_EQ(FractionValue("off"), -1);
    EXPECT_EQ(FractionValue("1/3"), 3);
    EXPECT_EQ(FractionValue("other"), 1024);
}

TEST(FractionalOctave, NominalCentres) {
    EXPECT_EQ(ThirdOctaveCentreFrequencies[0], 1.0);
    EXPECT_EQ(ThirdOctaveCentreFrequencies[30], 1000.0);
    EXPECT_EQ(ThirdOctaveCentreFrequencies[35], 3150.0);
    EXPECT_EQ(ThirdOctaveCentreFrequencies[49], 80000.0);
    EXPECT_EQ(ThirdOctaveCentreFrequencies[51], 125000.0);
    for (int i = 1; i < ThirdOctaveCentreCount;
         ++i) // each a third of an octave above the last, within rounding
        EXPECT_NEAR(std::log2(ThirdOctaveCentreFrequencies[i] / ThirdOctaveCentreFrequencies[i - 1]), 1.0 / 3,
                    0.03)
            << i;
}

TEST(FractionalOctave, CountBands) {
    const struct {
        double fmin, fmax;
        int count;
    } cases[] = {{20, 20000, 29}, {0, 1.1, 0},  {0, 1.13, 1},    {1000, 1000, 0},
                 {890, 1123, 1},  {0, 1e9, 52}, {200000, 1e9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CountThirdOctaveBands(c.fmin, c.fmax), c.count) << c.fmin << " " << c.fmax;
}

TEST(FractionalOctave, BandSums) {
    // 1 Hz per bin: the 1000 Hz band spans 890.9 .. 1122.5 Hz, bins 890 .. 1121
    const int bins = 24000;
    std::vector<float> spec(bins, 1.0f);
    std::vector<float> c(52), s(52);
    const int n = ThirdOctaveBandPowers(c.data(), s.data(), spec.data(), bins, 48000.0, 890, 1123);
    ASSERT_EQ(n, 1);
    EXPECT_FLOAT_EQ(c[0], 1000.0f);
    EXPECT_EQ(s[0], 232.0f);
    const int all = ThirdOctaveBandPowers(c.data(), s.data(), spec.data(), bins, 48000.0, 20, 20000);
    ASSERT_EQ(all, 29);
    EXPECT_FLOAT_EQ(c[0], 25.0f);
    EXPECT_FLOAT_EQ(c[28], 16000.0f);
    for (int i = 0; i < all; ++i) // band width ~ 23 % of the centre
        EXPECT_NEAR(s[size_t(i)] / c[size_t(i)], 0.2316, 0.03) << i;
}

TEST(FractionalOctave, BandSumsStayInsideTheSpectrum) {
    // fmax above fs/2: the bands beyond the spectrum sum nothing and nothing past it is read
    const int bins = 100;
    std::vector<float> spec(bins, 1.0f); // 0 .. 500 Hz
    std::vector<float> c(52), s(52);
    const int n = ThirdOctaveBandPowers(c.data(), s.data(), spec.data(), bins, 1000.0, 100, 20000);
    ASSERT_EQ(n, CountThirdOctaveBands(100, 20000));
    for (int i = 0; i < n; ++i) {
        if (c[size_t(i)] * 1.1225 <= 500) {
            EXPECT_GT(s[size_t(i)], 0.0f) << c[size_t(i)];
        }
        if (c[size_t(i)] / 1.1225 >= 500) {
            EXPECT_EQ(s[size_t(i)], 0.0f) << c[size_t(i)];
        }
    }
    EXPECT_EQ(ThirdOctaveBandPowers(c.data(), s.data(), spec.data(), bins, 0.0, 100, 20000), n);
}

// The mean of src[round(i/k) .. round(i*k)] summed plainly.
std::vector<float> SmoothReference(const std::vector<float>& src, double x) {
    const int n = int(src.size());
    const double k = std::sqrt(std::pow(2.0, 1.0 / x));
    std::vector<float> out(src.size());
    for (int i = 0; i < n; ++i) {
        const int hi = std::min(int(k * i + 0.5), n - 1), lo = int(i * (1.0 / k) + 0.5);
        double s = 0;
        for (int j = lo; j <= hi; ++j)
            s += src[size_t(j)];
        out[size_t(i)] = float(s / (hi - lo + 1));
    }
    return out;
}

TEST(FractionalOctave, SmoothBinsMatchesThePlainMean) {
    std::mt19937 gen(4);
    std::uniform_real_distribution<double> u(-20, 5);
    for (int n : {1, 2, 17, 1000, 4096}) {
        std::vector<float> src(static_cast<size_t>(n));
        for (auto& v : src)
            v = float(std::pow(10.0, u(gen))); // power values over 250 dB
        for (double x : {1.0, 3.0, 12.0, 32.0, 1024.0}) {
            const auto expect = SmoothReference(src, x);
            std::vector<float> dst(src.size());
            SmoothBinsFractionalOctave(src.data(), dst.data(), n, x);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(dst[size_t(i)] / expect[size_t(i)], 1.0, 1e-6) << n << " " << x << " " << i;
            auto inPlace = src;
            SmoothSpectrumInPlace(inPlace.data(), n, x);
            EXPECT_EQ(inPlace, dst);
        }
    }
}

TEST(FractionalOctave, SmoothBinsPointsAndOff) {
    std::vector<float> src(20);
    for (int i = 0; i < 20; ++i)
        src[size_t(i)] = float(i * i);
    std::vector<float> dst(20);
    SmoothBinsFractionalOctave(src.data(), dst.data(), 20, 3);
    EXPECT_FLOAT_EQ(dst[10], (81.0f + 100.0f + 121.0f) / 3);
    EXPECT_EQ(dst[0], 0.0f);
    for (double x : {0.0, -1.0}) {
        std::vector<float> d(20, -5.0f);
        SmoothBinsFractionalOctave(src.data(), d.data(), 20, x);
        EXPECT_EQ(d, src);
        auto v = src;
        SmoothSpectrumInPlace(v.data(), 20, x);
        EXPECT_EQ(v, src);
    }
    std::vector<float> huge(50, 1.0f);
    SmoothBinsFractionalOctave(huge.data(), dst.data(), 20, 1e-3); // a width beyond the block
    EXPECT_EQ(dst[19], 1.0f);
}

TEST(FractionalOctave, SmoothAlongFrequencies) {
    std::vector<float> f = {100, 110, 120}, v = {0, 3, 0};
    SmoothFractionalOctave(f.data(), v.data(), 3, 3);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 1.5f);
    EXPECT_FLOAT_EQ(v[2], 1.0f);
    std::vector<float> freq(200), c(200, 2.5f);
    for (int i = 0; i < 200; ++i)
        freq[size_t(i)] = 20.0f * std::pow(1.03f, float(i));
    SmoothFractionalOctave(freq.data(), c.data(), 200, 6);
    for (float x : c)
        EXPECT_FLOAT_EQ(x, 2.5f);
    std::vector<float> w = {0, 3, 0};
    SmoothFractionalOctave(f.data(), w.data(), 3, -1);
    EXPECT_EQ(w, (std::vector<float>{0, 3, 0}));
}

} // namespace
