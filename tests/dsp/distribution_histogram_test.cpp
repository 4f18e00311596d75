#include "dsp/distribution_histogram.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

TEST(DistributionHistogram, BinsEdgesAndPercentages) {
    std::vector<float> same(10, 2.0f);
    CDistributionHistogram d;
    d.fill(same.data(), 10);
    EXPECT_EQ(d.m_bins[50], 10);
    EXPECT_DOUBLE_EQ(d.getPercentage(50), 100.0);
    EXPECT_DOUBLE_EQ(d.getEdge(99), 2.0);
    EXPECT_EQ(d.getPercentage(100), 0.0);
    EXPECT_EQ(d.getBinCount(), 100);

    std::vector<float> ramp;
    for (int i = 0; i < 200; ++i)
        ramp.push_back(static_cast<float>(i));
    d.fill(ramp.data(), 200);
    EXPECT_DOUBLE_EQ(d.getEdge(10), 19.9);
    EXPECT_EQ(d.m_nTotal, 200);
    d.fillCumulative(ramp.data(), 200);
    EXPECT_DOUBLE_EQ(d.getPercentage(99), 100.0);
}

TEST(DistributionHistogram, TheMaximumFallsIntoTheLastBinAndLevelsOfSilenceAreNotCounted) {
    const float inf = std::numeric_limits<float>::infinity();
    const float levels[] = {40.0f, 50.0f, -inf, 60.0f, std::nanf(""), 60.0f};
    CLevelDistribution d;
    d.fill(levels, 6);
    EXPECT_EQ(d.m_nTotal, 4);
    EXPECT_DOUBLE_EQ(d.m_dMin, 40.0);
    EXPECT_DOUBLE_EQ(d.m_dMax, 60.0);
    EXPECT_DOUBLE_EQ(d.getEdge(0), 40.0);
    EXPECT_DOUBLE_EQ(d.getPercentage(99), 50.0) << "the two maxima";
    EXPECT_DOUBLE_EQ(d.getPercentage(50), 25.0);
    d.fillCumulated(levels, 6);
    EXPECT_DOUBLE_EQ(d.getPercentage(98), 50.0);
    EXPECT_DOUBLE_EQ(d.getPercentage(99), 100.0);
    // Only silence: nothing is counted.
    const float silent[] = {-inf, -inf};
    d.fill(silent, 2);
    EXPECT_EQ(d.m_nTotal, 0);
    EXPECT_DOUBLE_EQ(d.getPercentage(50), 0.0);
}
