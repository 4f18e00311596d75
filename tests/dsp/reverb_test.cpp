#include "dsp/reverb.h"
#include "dsp/reverb_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(Reverb, KindOneAt48kHzHasTheDesignedLines) {
    Reverberator* r = ReverbCreate(48000, 300, 50, 7.0f, 0.5f, 15.0f, 0.5f, 0.5f, 0.5f);
    ASSERT_NE(r, nullptr);
    const int lengths[4] = {7059, 5763, 4991, 4464};
    const float gains[4] = {-0.8649f, -0.8883f, -0.9025f, -0.9123f};
    const int taps[4] = {2899, 2122, 1099, 5};
    const int left[4] = {699, 532, 1993, 1238};
    const int right[4] = {699, 502, 1880, 1381};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->delayLength[i], lengths[i]);
        EXPECT_NEAR(r->feedback[i], gains[i], 1e-4);
        EXPECT_EQ(r->tapDelay[i], taps[i]);
        EXPECT_EQ(r->left[i].size(), left[i]);
        EXPECT_EQ(r->right[i].size(), right[i]);
        EXPECT_EQ(r->delays[i].size(), 43352);
    }
    EXPECT_NEAR(r->gamma, 0.99997944, 1e-8);
    ReverbFree(r);
}

TEST(Reverb, ImpulseAnswersAtOnceAndDecaysAboutSixtyDbInTheDecayTime) {
    CReverbEffect fx;
    fx.m_dSampleRate = 48000;
    fx.m_nKind = 1;
    fx.m_bOn = 1;
    std::vector<float> x(48000 * 7, 0.0f);
    x[0] = 1.0f;
    fx.process(x.data(), static_cast<int>(x.size()));
    EXPECT_NE(x[0], 0.0f);
    auto level = [&](double from, double to) {
        double e = 0;
        for (int i = static_cast<int>(from * 48000); i < static_cast<int>(to * 48000); ++i)
            e += static_cast<double>(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
        return 10 * std::log10(e / ((to - from) * 48000));
    };
    // From 1 s to 6 s the tail falls by 60 dB * 5/7 = 43 dB.
    const double drop = level(0.5, 1.5) - level(5.5, 6.5);
    EXPECT_NEAR(drop, 60.0 * 5.0 / 7.0, 5.0);
}

TEST(Reverb, BadSamplesOffSwitchAndUnknownKind) {
    CReverbEffect fx;
    fx.m_nKind = 1;
    fx.m_bOn = 1;
    float nan[64];
    for (float& v : nan)
        v = std::numeric_limits<float>::quiet_NaN();
    fx.process(nan, 64);
    for (float v : nan)
        EXPECT_EQ(v, 0.0f);

    float block[4] = {1, 2, 3, 4};
    CReverbEffect off;
    off.process(block, 4);
    EXPECT_EQ(block[3], 4.0f);
    CReverbEffect kind3;
    kind3.m_bOn = 1;
    kind3.m_nKind = 3;
    kind3.process(block, 4);
    EXPECT_EQ(block[0], 1.0f);
    EXPECT_EQ(kind3.m_pReverb, nullptr);
}
