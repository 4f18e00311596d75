#include "dsp/envelope_detector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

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
