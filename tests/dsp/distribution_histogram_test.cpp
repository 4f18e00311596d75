#include "dsp/distribution_histogram.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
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
