#include "dsp/harmonics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(Harmonics, CorrectPeakForWindow) {
    const struct {
        double left, centre, right;
        int kind;
        double amplitude, offset;
    } cases[] = {
        {0, 1, 0, 0, 1 / 0.99246, 0.0018333},                      // rectangular, r = 0
        {0, 1, 0, -3, 1 / 0.99246, 0.0018333},                     // negative kinds take the rectangular row
        {0.5, 1, 0.25, 3, 1.1612860701196301, -0.411637079866494}, // Hanning, peak toward the left
        {0.25, 1, 0.5, 3, 1.1612860701196301, 0.411637079866494},
        {0.1, 2, 0.5, 0, 2.9485739901450825, 0.33252705},     // rectangular, r = 0.25
        {1, 1, 1, 1, 1.5869657012500216, 0.5005533},          // Hamming, equal neighbours: offset positive
        {3, 4, 0, 2, 5.037688408786542, -0.4613623078556118}, // Blackman, r = 0.75
        {1, 3, 2, 4, 3, 0},                                   // FlatTop and above: the largest bin
        {5, 3, 2, 5, 5, 0},
        {2, 3, 5, 17, 5, 0},
    };
    for (const auto& c : cases) {
        double a = -1, o = -1;
        CorrectPeakForWindow(c.left, c.centre, c.right, &a, &o, c.kind);
        EXPECT_NEAR(a, c.amplitude, 1e-9) << c.kind << " " << c.left;
        EXPECT_NEAR(o, c.offset, 1e-7) << c.kind << " " << c.left;
    }
    double a = -7, o = -7; // zero centre: untouched
    CorrectPeakForWindow(1, 0, 1, &a, &o, 3);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(o, -7);
}

TEST(Harmonics, InterpolateAtTheEnds) {
    const float s[] = {2, 0, 0, 3};
    double a = 0, o = 0;
    InterpolatePeakAtBin(s, 0, 4, &a, &o, 4); // left neighbour reads as the bin itself
    EXPECT_EQ(a, 2);
    InterpolatePeakAtBin(s, 3, 4, &a, &o, 4);
    EXPECT_EQ(a, 3);
    InterpolatePeakAtBin(s, 1, 4, &a, &o, 4);
    EXPECT_EQ(a, 2);
    o = 0.25;
    InterpolatePeakAtBin(s, 1, 4, &a, &o, 0); // zero bin, rectangular: 0 and the offset as given
    EXPECT_EQ(a, 0);
    EXPECT_EQ(o, 0.25);
}

// Power spectrum of 1024 bins at 1 Hz per bin with a fundamental and isolated harmonic lines.
std::vector<float> LineSpectrum(int k0, const std::vector<float>& harmonics) {
    std::vector<float> s(1024, 0.0f);
    s[size_t(k0)] = 1.0f;
    for (size_t i = 0; i < harmonics.size(); ++i)
        if (k0 * (i + 2) < s.size())
            s[size_t(k0) * (i + 2)] = harmonics[i];
    return s;
}

TEST(Harmonics, ComputeTHD) {
    const std::vector<float> h = {1e-2f, 4e-3f, 1e-3f, 5e-4f, 2e-4f, 1e-4f};
    const auto s = LineSpectrum(50, h);
    double expect = 0;
    for (float v : h)
        expect += v;
    expect = std::sqrt(expect);
    for (double f0 : {0.0, 50.0}) { // searched, or given
        std::vector<float> amp(8), freq(8);
        double fund = 0;
        const double thd = ComputeTHD(s.data(), 1024, 2048.0, -1, f0, &fund, 8, amp.data(), freq.data(), 0);
        EXPECT_NEAR(thd, expect, 1e-6) << f0;
        EXPECT_NEAR(fund, 1 / 0.99246, 1e-9);
        for (size_t i = 0; i < h.size(); ++i) {
            EXPECT_NEAR(amp[i], h[i] / 0.99246, 1e-9) << i;
            EXPECT_EQ(freq[i], 50.0f * (i + 2)) << i;
        }
        // 400 Hz holds only zeros: the first bin of the search range wins
        EXPECT_EQ(amp[6], 0.0f);
        EXPECT_EQ(freq[6], 398.0f);
        EXPECT_EQ(amp[7], 0.0f);
    }
    // fmax below the 2nd harmonic: nothing evaluated
    std::vector<float> amp(4), freq(4);
    double fund = 0;
    EXPECT_EQ(ComputeTHD(s.data(), 1024, 2048.0, 90.0, 0.0, &fund, 4, amp.data(), freq.data(), 0), 0.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(amp[size_t(i)], 1e-20f);
        EXPECT_EQ(freq[size_t(i)], 0.0f);
    }
    // a fundamental beyond the spectrum is refused, not read
    EXPECT_EQ(ComputeTHD(s.data(), 1024, 2048.0, -1, 5000.0, &fund, 4, amp.data(), freq.data(), 0), 0.0);
    EXPECT_EQ(fund, 0.0);
}

TEST(Harmonics, ComputeTHDFindsShiftedHarmonics) {
    // harmonic lines one bin off their expected place are found by the +-2 bin search
    std::vector<float> s(1024, 0.0f);
    s[40] = 1.0f;
    s[81] = 0.01f;
    s[119] = 0.01f;
    std::vector<float> amp(2), freq(2);
    const double thd = ComputeTHD(s.data(), 1024, 2048.0, -1, 0.0, nullptr, 2, amp.data(), freq.data(), 4);
    EXPECT_NEAR(thd, std::sqrt(0.02), 1e-7);
    EXPECT_EQ(freq[0], 81.0f);
    EXPECT_EQ(freq[1], 119.0f);
}

TEST(Harmonics, HarmonicGroupDistortion) {
    const float h[] = {4, 9, 16, 25}; // 2nd, 3rd, 4th, 5th
    EXPECT_DOUBLE_EQ(HarmonicGroupDistortion(h, 0, 100, 1, 4), std::sqrt(34.0 / 100));
    EXPECT_DOUBLE_EQ(HarmonicGroupDistortion(h, 0, 100, 2, 4), std::sqrt(20.0 / 100));
    EXPECT_DOUBLE_EQ(HarmonicGroupDistortion(h, 0, 100, 3, 4), std::sqrt(54.0 / 100));
    EXPECT_DOUBLE_EQ(HarmonicGroupDistortion(h, 0, 100, 3, 2), std::sqrt(13.0 / 100));
}

TEST(Harmonics, ThdNoiseRatio) {
    const struct { int n, w; } cases[] = {{512, 20}, {1024, 25}, {2048, 30}, {4096, 35}, {8192, 40}};
    for (const auto& c : cases) {
        std::vector<float> s(size_t(c.n), 1.0f);
        s[200] = 1000.0f;
        // 1 Hz per bin; 20 Hz start: first bin 21
        const double r = ThdNoiseRatio(s.data(), c.n, 2.0 * c.n, -1.0, -1, 20.0, -1.0);
        const double S = 1000 + (2 * c.w - 1), R = (c.n - 21) - 2 * c.w;
        EXPECT_NEAR(r, R / S, 1e-12) << c.n;
    }
    std::vector<float> s(512, 1.0f);
    EXPECT_EQ(ThdNoiseRatio(s.data(), 512, 1024.0, -1, -1, 600.0, -1), 0.0);
    EXPECT_EQ(ThdNoiseRatio(s.data(), 512, 1024.0, -1, -1, -50.0, -1), 0.0);
}

TEST(Harmonics, SuppressHarmonicLines) {
    std::vector<float> s(1024, 1.0f);
    for (int f = 50; f <= 1000; f += 50)
        s[size_t(f)] = 100.0f;
    s[1010] = 100.0f;
    SuppressHarmonicLines(s.data(), 1024, 2048.0, 50.0, 0, 1000.0);
    for (int i = 0; i < 1010; ++i)
        EXPECT_EQ(s[size_t(i)], 1.0f) << i;
    EXPECT_EQ(s[1010], 100.0f);
    // lines too close to the end are left; and a non-positive base ends at once
    std::vector<float> t(16, 1.0f);
    t[14] = 9.0f;
    SuppressHarmonicLines(t.data(), 16, 32.0, 14.0, 0, 1e9);
    EXPECT_EQ(t[14], 9.0f);
    SuppressHarmonicLines(t.data(), 16, 32.0, 0.0, 0, 100.0);
    SuppressHarmonicLines(t.data(), 16, 32.0, -5.0, 0, 100.0);
    EXPECT_EQ(t[14], 9.0f);
}

TEST(Harmonics, AutocorrelationIsCircular) {
    for (int n : {2, 8, 64, 256}) {
        std::mt19937 gen(static_cast<unsigned>(n));
        std::uniform_real_distribution<float> u(-1, 1);
        std::vector<float> x(static_cast<size_t>(n)), out(x.size());
        for (auto& v : x)
            v = u(gen);
        AutocorrelationFFT(x.data(), n, out.data());
        const double g = (2.0 / n) * std::pow(10.0, -0.1);
        for (int j = 0; j < n; ++j) {
            const int lag = j - n / 2;
            double r = 0;
            for (int m = 0; m < n; ++m)
                r += double(x[size_t(m)]) * x[size_t(((m + lag) % n + n) % n)];
            EXPECT_NEAR(out[size_t(j)], g * g * n * r, 1e-5 * g * g * n * n) << n << " " << j;
        }
    }
}

} // namespace

TEST(FindPeakInFrequencyRange, LargestValueBetweenTheLimits) {
    // 8 bins over 0 .. 800 Hz: bin k at 100 k Hz.
    const float s[8] = {9, 1, 2, 7, 3, 8, 4, 5};
    struct Case {
        double low, high, peak;
    };
    const Case cases[] = {{-1, -1, 9},  {20, -1, 8},     {100, 400, 7}, {250, 250, 0},
                          {-1, 200, 9}, {550, 10000, 5}, {900, -1, 0},  {300, 300, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(FindPeakInFrequencyRange(s, 8, 1600, -1.0, -1, c.low, c.high, -1.0), c.peak)
            << c.low << ".." << c.high;
    EXPECT_EQ(FindPeakInFrequencyRange(s, 0, 1600, -1.0, -1, -1, -1, -1.0), 0);
}
