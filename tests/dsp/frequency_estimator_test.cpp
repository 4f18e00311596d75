#include "dsp/frequency_estimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Sine(double f, double rate, int n, double phase = 0.3) {
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        x[static_cast<size_t>(i)] = static_cast<float>(0.7 * std::sin(2 * M_PI * f * i / rate + phase));
    return x;
}

TEST(FrequencyEstimator, RefinesTheStrongestBinFarBelowTheBinWidth) {
    CFrequencyEstimator e;
    e.setSize(8192);
    e.m_sampleRate = 48000;
    // bin width 5.86 Hz: off-bin and on-bin tones, low and high
    for (double f : {1000.0, 997.3, 200.0, 123.456, 15000.7}) {
        const std::vector<float> x = Sine(f, 48000, 8192);
        EXPECT_NEAR(e.estimate(x.data(), 8192), f, 0.05) << f;
        EXPECT_EQ(e.m_maxBin, static_cast<int>(std::lround(f * 8192 / 48000))) << f;
    }
}

TEST(FrequencyEstimator, ShortBlocksArePaddedAndBinZeroGivesNoNumber) {
    CFrequencyEstimator e;
    e.setSize(1024);
    e.m_sampleRate = 8000;
    const std::vector<float> x = Sine(1000, 8000, 4096);
    EXPECT_NEAR(e.estimate(x.data(), 4096), 1000, 0.01) << "cut to N";
    EXPECT_NEAR(e.estimate(x.data(), 700), 1000, 1.0) << "padded";
    const std::vector<float> zeros(1024, 0.0f);
    EXPECT_TRUE(std::isnan(e.estimate(zeros.data(), 1024)));
    EXPECT_EQ(e.m_maxBin, 0);
    const std::vector<float> dc(1024, 0.5f);
    EXPECT_TRUE(std::isnan(e.estimate(dc.data(), 1024)));
    CFrequencyEstimator unset;
    EXPECT_TRUE(std::isnan(unset.estimate(x.data(), 100)));
}

} // namespace
