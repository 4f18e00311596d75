#include "dsp/envelope_detector.h"
#include "dsp/interval_level_meter.h"
#include "dsp/level_limiter.h"
#include "dsp/phasor.h"
#include "dsp/processing_blocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(Phasor, QuarterRateToneAndSeamlessBlocks) {
    CPhasor p;
    p.setFrequency(12000, 48000);
    float v[5];
    p.generate(v, 5);
    const float want[5] = {-1, 0, 1, 0, -1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(v[i], want[i], 1e-6f) << i;

    CPhasor a, b;
    a.setFrequency(997, 48000);
    b.setFrequency(997, 48000);
    std::vector<float> one(200), two(200);
    a.generate(one.data(), 200);
    b.generate(two.data(), 100);
    b.generate(two.data() + 100, 100);
    for (int i = 0; i < 200; ++i)
        ASSERT_NEAR(one[i], two[i], 1e-7f) << i;
    // Interleaved output with a stride.
    float st[6] = {9, 9, 9, 9, 9, 9};
    CPhasor c;
    c.setFrequency(12000, 48000);
    c.generate(st, 3, 1, 2);
    EXPECT_EQ(st[0], 9.0f);
    EXPECT_NEAR(st[1], -1.0f, 1e-6f);
    EXPECT_NEAR(st[5], 1.0f, 1e-6f);
}

TEST(IntervalLevelMeter, FirstResultsAndScaling) {
    CIntervalLevelMeter m;
    m.reset();
    m.m_dSampleRate = 48000;
    std::vector<int32_t> x(24001, 1073741824);
    m.processInt32(x.data(), 24000);
    EXPECT_EQ(m.m_dRms, 0.0);
    m.processInt32(x.data(), 1);
    EXPECT_NEAR(m.m_dRms, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dMax, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dMin, 0.5, 1e-6);
    EXPECT_NEAR(m.m_dPeak, 0.5, 1e-6);
    CIntervalLevelMeter off;
    off.reset();
    off.processInt32(x.data(), 100); // no rate: off
    EXPECT_EQ(off.m_nCountdown, -1);
}

TEST(LevelLimiter, QuietChannelsPassAndLoudOnesAreHeldNearTheTarget) {
    auto run = [](double amplitude, int seconds) {
        CLevelLimiter lim;
        lim.m_dSampleRate = 48000;
        std::vector<float> block(512); // the gain steps by 0.7 per 512 samples
        double phase = 0;
        double outRms = 0;
        for (int b = 0; b < seconds * 48000 / 512; ++b) {
            double e = 0;
            for (float& v : block) {
                v = static_cast<float>(amplitude * std::sin(phase));
                phase += 2 * M_PI * 1000 / 48000;
            }
            lim.process(block.data(), 512);
            for (float v : block)
                e += static_cast<double>(v) * v;
            outRms = std::sqrt(e / 512);
        }
        return std::make_pair(lim.m_dGain, outRms);
    };
    // Slow level 0.7 * 1.414 ~ 1: far below 0.9 * target, so nothing changes.
    EXPECT_EQ(run(1.414, 2).first, 1.0);
    // Between 0.9 * target and the upper threshold: held between 0.7 and 0.9 of the target.
    const double target = std::pow(10.0, 0.745);
    auto mid = run(6.5 * 1.414, 4);
    EXPECT_LT(mid.first, 1.0);
    EXPECT_LT(mid.second, 0.95 * target);
    EXPECT_GT(mid.second, 0.6 * target);
    // Above the upper threshold a loud channel is limited too, not passed at gain 1.
    auto loud = run(20 * 1.414, 4);
    EXPECT_LT(loud.first, 0.5);
    EXPECT_LT(loud.second, target);
}

TEST(EnvelopeDetector, CoefficientsFollowTheRateAndSignsAreRectified) {
    CEnvelopeDetector d;
    d.m_dSampleRate = 44100;
    std::vector<float> x(100, 1.0f);
    d.process(x.data(), 100);
    EXPECT_NEAR(d.m_dAttack, 0.017, 1e-12);
    EXPECT_NEAR(d.m_dRelease, 6.974358974e-5, 1e-12);
    // Before smoothing the follower is 1 - (1 - 0.017)^100.
    EXPECT_NEAR(d.m_dState, 1.0 - std::pow(1.0 - 0.017, 100), 1e-9);
    d.m_dSampleRate = 48000;
    std::vector<float> neg(10, -0.5f);
    d.process(neg.data(), 10);
    EXPECT_NEAR(d.m_dAttack, 0.01561875, 1e-12);
    // The state restarted at 0 and rose towards 0.5 from the rectified samples.
    double s = 0;
    for (int i = 0; i < 10; ++i)
        s += (0.5 - s) * 0.01561875;
    EXPECT_NEAR(d.m_dState, s, 1e-9);
    // Long run: the smoothed output approaches the level.
    CEnvelopeDetector e;
    e.m_dSampleRate = 48000;
    std::vector<float> ones(48000, 1.0f);
    e.process(ones.data(), 48000);
    EXPECT_NEAR(ones.back(), 1.0f, 0.01f);
}

TEST(DualRangeBlock, DefaultsModesAndChannelCount) {
    CDualRangeBlock b;
    b.m_enable = 1;
    // Channel 0 at [0..40), its partner at +40.
    std::vector<float> s(80, 0.0f);
    s[0] = 0.6f;
    s[1] = 0.7f;
    for (int i = 0; i < 40; ++i)
        s[static_cast<size_t>(40 + i)] = 0.001f * static_cast<float>(i + 1);
    b.combine(s.data(), 40, 40, 2);
    EXPECT_FLOAT_EQ(s[0], 0.6f);
    EXPECT_FLOAT_EQ(s[1], 100 * 0.002f);
    for (int i = 2; i <= 31; ++i)
        EXPECT_FLOAT_EQ(s[static_cast<size_t>(i)], 100 * 0.001f * static_cast<float>(i + 1)) << i;
    EXPECT_FLOAT_EQ(s[32], 0.0f);

    CDualRangeBlock m2;
    m2.m_enable = 1;
    m2.m_nMode = 2;
    float pair[2] = {0.95f, 0.02f};
    m2.combine(pair, 1, 1, 2);
    EXPECT_NEAR(pair[0], 1.9905f, 1e-5f);
    float three[2] = {0.95f, 0.02f};
    m2.combine(three, 1, 1, 3);
    EXPECT_FLOAT_EQ(three[0], 0.95f);
}

TEST(FourBandEQBlock, CutsTheFirstBandAndNeedsEnabling) {
    CFourBandEQBlock eq;
    eq.m_sampleRate = 48000;
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2 * M_PI * 4025 * static_cast<double>(i) / 48000));
    std::vector<float> y = x;
    EXPECT_EQ(eq.processBands(y.data(), 48000), 0);
    EXPECT_EQ(y, x);
    eq.m_enable = 1;
    EXPECT_EQ(eq.processBands(y.data(), 48000), 4);
    double e = 0;
    for (size_t i = 24000; i < y.size(); ++i)
        e += static_cast<double>(y[i]) * y[i];
    // The first section cuts 16.4 dB at its centre; the others, above all the boost at 4314 Hz,
    // add their own response there.
    EXPECT_NEAR(20 * std::log10(eq.m_sections[0].response(4025)), -16.4, 0.01);
    double total = 1;
    for (const CBiquadBilinear& s : eq.m_sections)
        total *= s.response(4025);
    EXPECT_NEAR(10 * std::log10(e / 24000 / 0.5), 20 * std::log10(total), 0.1);
}

TEST(PeakingCutBlock, CutsAt11300Hz) {
    CPeakingCutBlockA a;
    a.m_enable = 1;
    a.m_sampleRate = 48000;
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2 * M_PI * 11300 * static_cast<double>(i) / 48000));
    a.process(x.data(), 48000);
    double e = 0;
    for (size_t i = 24000; i < x.size(); ++i)
        e += static_cast<double>(x[i]) * x[i];
    EXPECT_NEAR(10 * std::log10(e / 24000 / 0.5), -14.6, 0.2);
}
