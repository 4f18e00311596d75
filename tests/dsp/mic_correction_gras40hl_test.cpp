#include "dsp/mic_correction_gras40hl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(MicCorrectionGRAS40HL, WithoutAResponseTheBlockPassesEvenWhenEnabled) {
    CMicCorrectionGRAS40HL filter;
    EXPECT_EQ(filter.m_enable, 0);
    EXPECT_FALSE(filter.hasResponse());
    filter.m_enable = 1;
    filter.m_sampleRate = 48000.0;
    std::vector<float> x = {0.5f, -1.0f, 0.25f};
    filter.process(x.data(), 3);
    EXPECT_EQ(x, (std::vector<float>{0.5f, -1.0f, 0.25f}));
}

TEST(MicCorrectionGRAS40HL, AppliesTheInverseOfTheCapsulesDeviation) {
    // Flat up to 5 kHz, 10 dB high from 10 kHz on: the correction is 1 below and 10^(-10/20) above.
    const float f[] = {20.0f, 5000.0f, 10000.0f, 20000.0f};
    const float d[] = {0.0f, 0.0f, 10.0f, 10.0f};
    CMicCorrectionGRAS40HL filter;
    filter.setResponse(f, d, 4);
    ASSERT_TRUE(filter.hasResponse());
    filter.m_sampleRate = 48000.0;
    EXPECT_NEAR(20 * std::log10(filter.response(1000.0)), 0.0, 0.1);
    EXPECT_NEAR(20 * std::log10(filter.response(15000.0)), -10.0, 0.2);
    EXPECT_NEAR(20 * std::log10(filter.response(7500.0)), -5.0, 0.5); // half way on the dB line

    // A pair out of order is left out; no pair at all is no response.
    const float unordered[] = {1000.0f, 500.0f};
    filter.setResponse(unordered, d, 2);
    EXPECT_TRUE(filter.hasResponse());
    filter.setResponse(nullptr, nullptr, 0);
    EXPECT_FALSE(filter.hasResponse());
}

TEST(MicCorrectionGRAS40HL, BlocksJoinWithoutASeamAndOtherChannelsFollowTheFirst) {
    const float f[] = {20.0f, 20000.0f};
    const float d[] = {6.0f, 6.0f};
    CMicCorrectionGRAS40HL first, other;
    first.setResponse(f, d, 2);
    other.followResponse(first);
    ASSERT_TRUE(other.hasResponse());
    const int n = 1000;
    std::vector<float> x(n);
    for (int j = 0; j < n; ++j)
        x[static_cast<size_t>(j)] = static_cast<float>(std::sin(0.05 * j));
    std::vector<float> whole = x, pieces = x;
    for (CMicCorrectionGRAS40HL* filter : {&first, &other}) {
        filter->m_enable = 1;
        filter->m_sampleRate = 48000.0;
    }
    first.process(whole.data(), n);
    other.process(pieces.data(), 300);
    other.process(pieces.data() + 300, n - 300);
    const double g = std::pow(10.0, -6.0 / 20.0);
    for (int j = 0; j < n; ++j) {
        ASSERT_NEAR(pieces[static_cast<size_t>(j)], whole[static_cast<size_t>(j)], 1e-6) << j;
        const double expected =
            j < CMicCorrectionGRAS40HL::kTaps / 2 ? 0.0 : g * x[static_cast<size_t>(j - 128)];
        ASSERT_NEAR(whole[static_cast<size_t>(j)], expected, 1e-5) << j;
    }
}
