// The station's histogram of absolute sample values and the quantile taken from it.
#include "production/harvel_dsp_percentile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> Ramp(int n, float top) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = (i % 2 ? -1.0f : 1.0f) * top * static_cast<float>(i + 1) / n;
    return x;
}

TEST(HarvelDSPpercentile, UniformMagnitudesGiveTheQuantileAsAFractionOfThePeak) {
    CHarvelDSPpercentile p;
    const auto x = Ramp(10000, 0.5f);
    p.AddBlock(x.data(), static_cast<int>(x.size()));
    EXPECT_FLOAT_EQ(p.m_fRangeHigh, 0.5f);
    p.accumulate();
    EXPECT_NEAR(p.GetPercentile(0.9f), 0.9f, 0.002f);
    EXPECT_NEAR(p.GetPercentile(0.5f), 0.5f, 0.002f);
    EXPECT_DOUBLE_EQ(p.m_cumulative[CHarvelDSPpercentile::N - 1], 1.0);
}

TEST(HarvelDSPpercentile, SilenceFallsIntoBinZeroAndGivesZero) {
    CHarvelDSPpercentile p;
    const std::vector<float> zero(512, 0.0f);
    p.AddBlock(zero.data(), 512);
    // A silent range stays empty, so each silent block starts the histogram anew.
    p.AddBlock(zero.data(), 512);
    EXPECT_EQ(p.m_histogram[0], 512);
    EXPECT_EQ(p.m_fRangeHigh, 0.0f);
    p.accumulate();
    EXPECT_EQ(p.GetPercentile(0.9f), 0.0f);
}

TEST(HarvelDSPpercentile, EmptyHistogramAndLevelsOutsideTheOpenIntervalGiveZero) {
    CHarvelDSPpercentile p;
    p.accumulate();
    EXPECT_EQ(p.GetPercentile(0.9f), 0.0f);
    const auto x = Ramp(1000, 1.0f);
    p.AddBlock(x.data(), 1000);
    p.accumulate();
    for (float level : {0.0f, 1.0f, -0.5f, 1.5f})
        EXPECT_EQ(p.GetPercentile(level), 0.0f) << level;
    EXPECT_GT(p.GetPercentile(0.999f), 0.9f);
}

TEST(HarvelDSPpercentile, ALouderBlockRescalesTheCountsIntoItsRange) {
    CHarvelDSPpercentile p;
    const std::vector<float> quiet(1000, 0.1f); // all at the top of the first range
    p.AddBlock(quiet.data(), 1000);
    EXPECT_EQ(p.m_histogram[CHarvelDSPpercentile::N - 1], 1000);
    const std::vector<float> loud(1000, 1.0f);
    p.AddBlock(loud.data(), 1000);
    EXPECT_FLOAT_EQ(p.m_fRangeHigh, 1.0f);
    // The quiet samples moved to a tenth of the new range, not into its top bin.
    EXPECT_EQ(p.m_histogram[99] + p.m_histogram[100], 1000);
    EXPECT_EQ(p.m_histogram[CHarvelDSPpercentile::N - 1], 1000);
    p.accumulate();
    EXPECT_NEAR(p.GetPercentile(0.4f), 0.1f, 0.002f);
    EXPECT_NEAR(p.GetPercentile(0.9f), 0.999f, 0.002f);
}

TEST(HarvelDSPpercentile, AQuieterBlockIsCountedInTheExistingRange) {
    CHarvelDSPpercentile p;
    const std::vector<float> loud(100, 1.0f);
    p.AddBlock(loud.data(), 100);
    const std::vector<float> quiet(300, -0.25f);
    p.AddBlock(quiet.data(), 300);
    EXPECT_FLOAT_EQ(p.m_fRangeHigh, 1.0f);
    EXPECT_EQ(p.m_histogram[249] + p.m_histogram[250], 300);
    p.Reset();
    EXPECT_EQ(p.m_fRangeHigh, 0.0f);
    EXPECT_EQ(p.m_histogram[CHarvelDSPpercentile::N - 1], 0);
}

TEST(HarvelDSPpercentile, CountsOfADayLongWaitDoNotOverflow) {
    // A start wait of 24 h feeds about 4e9 samples at 48 kHz, more than an int holds.
    CHarvelDSPpercentile p;
    const std::vector<float> quiet(1000, 0.5f), loud(1000, 1.0f);
    p.AddBlock(quiet.data(), 1000);
    p.m_histogram[CHarvelDSPpercentile::N - 1] = 2147483000LL;
    p.AddBlock(quiet.data(), 1000); // into the existing range
    EXPECT_EQ(p.m_histogram[CHarvelDSPpercentile::N - 1], 2147484000LL);
    p.AddBlock(loud.data(), 1000); // rescaled into the louder block's range
    EXPECT_EQ(p.m_histogram[499] + p.m_histogram[500], 2147484000LL);
    p.accumulate();
    EXPECT_NEAR(p.GetPercentile(0.9f), 0.5f, 0.002f);
}

} // namespace
