// The noise sources and the maximum-length sequence. The normal generator is seeded from the clock, so
// its checks use margins that hold for any seed.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "dsp/fft.h"
#include "generator/ziggurat.h"
#include "tests/generator/synth_test_support.h"

namespace {

constexpr double kFS = CSynth::kFullScale32;

std::vector<int32_t> GenerateMany(CSynth& s, int n) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int done = 0; done < n;) {
        const int step = std::min(n - done, 65536);
        s.Generator32(v.data() + done, step);
        done += step;
    }
    return v;
}

// Full level: no attenuator, sounding.
void FullLevel(CSigGen_settings& r) {
    r.m_mute = 1;
    for (int& a : r.m_attenuators)
        a = 0;
}

} // namespace

TEST(Ziggurat, StandardNormalMomentsAndTail) {
    ZigguratSeed(12345);
    const int n = 1000000;
    double sum = 0, sum2 = 0, sum4 = 0;
    int tail = 0;
    for (int i = 0; i < n; ++i) {
        const double x = ZigguratNormal(0.0f, 1.0f);
        sum += x;
        sum2 += x * x;
        sum4 += x * x * x * x;
        tail += std::fabs(x) > 3.44262;
    }
    const double mean = sum / n, var = sum2 / n - mean * mean;
    EXPECT_NEAR(mean, 0.0, 0.006);
    EXPECT_NEAR(var, 1.0, 0.01);
    EXPECT_NEAR(sum4 / n / (var * var), 3.0, 0.1);
    // Beyond the base strip: 2 x 2.88e-4 of a standard normal.
    EXPECT_GT(tail, 400);
    EXPECT_LT(tail, 760);
    EXPECT_NEAR(ZigguratNormal(5.0f, 0.0f), 5.0f, 0.0f);
}

TEST(Ziggurat, UniformLiesInsideTheUnitInterval) {
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        const double u = UniformShr3();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST_F(SynthTest, GaussianNoiseIsTruncatedWithSigmaOneFifth) {
    Configure([](CSigGen_settings& r) {
        FullLevel(r);
        r.m_mode = 7;
    });
    const double o = 0.25;
    Edit([&](CSigGen_settings& s) { s.m_burstInputOffset = o; });
    const double g = kFS;
    const std::vector<int32_t> x = GenerateMany(*synth, 1000000);
    double sum = 0, sum2 = 0;
    for (int32_t v : x) {
        ASSERT_GE(v, -g * (1 - o) - 1);
        ASSERT_LE(v, g * (1 + o) + 1);
        const double a = v / g - o;
        sum += a;
        sum2 += a * a;
    }
    const double mean = sum / x.size();
    EXPECT_NEAR(mean, 0.0, 0.003);
    EXPECT_NEAR(std::sqrt(sum2 / x.size() - mean * mean) / 0.2, 1.0, 0.02);
}

TEST_F(SynthTest, WhiteNoiseIsUniformOverFullScale) {
    Configure([](CSigGen_settings& r) {
        FullLevel(r);
        r.m_mode = 3;
    });
    const double g = kFS;
    const std::vector<int32_t> x = GenerateMany(*synth, 1000000);
    double sum = 0, sum2 = 0;
    for (int32_t v : x) {
        const double u = v / g;
        ASSERT_LE(std::fabs(u), 1.0);
        sum += u;
        sum2 += u * u;
    }
    EXPECT_NEAR(sum / x.size(), 0.0, 0.003);
    EXPECT_NEAR(sum2 / x.size() * 3.0, 1.0, 0.01);
}

TEST_F(SynthTest, WhiteNoiseRestartsWithTheDefaults) {
    // Init stores the defaults, which reseed the shared generator.
    synth->Init();
    Configure([](CSigGen_settings& r) {
        FullLevel(r);
        r.m_mode = 3;
    });
    const double first = 2.0 * 1067595299.0 / 4294967295.0 - 1.0;
    EXPECT_EQ(Generate(1)[0], static_cast<int32_t>(kFS * first));
}

TEST_F(SynthTest, MLSRepeatsWithItsTwoValues) {
    Configure([](CSigGen_settings& r) {
        FullLevel(r);
        r.m_mode = 4;
    });
    const double g = kFS;
    const std::vector<int32_t> x = Generate(3 * 1023);
    const std::set<int32_t> values(x.begin(), x.end());
    const std::set<int32_t> expected = {static_cast<int32_t>(32767 * g * 0.99999 / 32768),
                                        static_cast<int32_t>(-32768 * g * 0.99999 / 32768)};
    EXPECT_EQ(values, expected);
    for (size_t i = 0; i + 1023 < x.size(); ++i)
        ASSERT_EQ(x[i], x[i + 1023]) << i;
    int positive = 0;
    for (int i = 0; i < 1023; ++i)
        positive += x[static_cast<size_t>(i)] > 0;
    EXPECT_TRUE(positive == 511 || positive == 512) << positive;
}

TEST_F(SynthTest, PinkNoiseFallsThreeDecibelsPerOctave) {
    Configure([](CSigGen_settings& r) {
        FullLevel(r);
        r.m_mode = 6;
        r.m_samplerate = 48000;
    });
    const int N = 8192, segments = 160;
    const std::vector<int32_t> x = GenerateMany(*synth, N * segments);
    std::vector<double> psd(N / 2 + 1, 0.0);
    std::vector<float> block(N);
    for (int s = 0; s < segments; ++s) {
        for (int i = 0; i < N; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / N);
            block[static_cast<size_t>(i)] = static_cast<float>(w * x[static_cast<size_t>(s) * N + i] / kFS);
        }
        ASSERT_EQ(FFTPowerSpectrum(block.data(), N), 1);
        for (int k = 0; k <= N / 2; ++k)
            psd[static_cast<size_t>(k)] += block[static_cast<size_t>(k)];
    }
    // Power density per octave band, 63 Hz to 8 kHz, and its slope over the octaves.
    const double bin = 48000.0 / N;
    std::vector<double> octave, level;
    for (double fc = 62.5; fc < 9000; fc *= 2) {
        double p = 0;
        int bins = 0;
        for (int k = 1; k < N / 2; ++k)
            if (k * bin >= fc / std::sqrt(2.0) && k * bin < fc * std::sqrt(2.0)) {
                p += psd[static_cast<size_t>(k)];
                ++bins;
            }
        octave.push_back(std::log2(fc));
        level.push_back(10.0 * std::log10(p / bins));
    }
    const double n = static_cast<double>(octave.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < octave.size(); ++i) {
        sx += octave[i];
        sy += level[i];
        sxx += octave[i] * octave[i];
        sxy += octave[i] * level[i];
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    EXPECT_NEAR(slope, -3.0, 0.5);
    for (size_t i = 1; i < level.size(); ++i)
        EXPECT_NEAR(level[i] - level[i - 1], -3.0, 1.0) << octave[i];
}
