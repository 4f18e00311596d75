#include "dsp/processing_blocks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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
