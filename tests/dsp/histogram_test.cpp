#include "dsp/histogram.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

TEST(Histogram, ValuesExceededByAShare) {
    std::vector<float> v;
    for (int i = 1; i <= 100; ++i)
        v.push_back(static_cast<float>(i));
    CHistogram h;
    h.fill(v.data(), 100);
    EXPECT_EQ(h.m_nTotal, 100);
    EXPECT_NEAR(h.getExceeded(0.5), 50.005, 1e-9);
    EXPECT_DOUBLE_EQ(h.getExceeded(0.0), 100.0);
    EXPECT_DOUBLE_EQ(h.getValueAtFraction(0.0), 1.0);
    EXPECT_EQ(h.getValueAtFraction(1.5), 0.0);
    EXPECT_EQ(h.getValueAtFraction(-0.1), 0.0);
}

TEST(Histogram, ConstantBlocksAreSafe) {
    std::vector<float> v(50, 3.5f);
    CHistogram h;
    h.fill(v.data(), 50);
    EXPECT_EQ(h.m_nTotal, 0);
    EXPECT_DOUBLE_EQ(h.getValueAtFraction(0.3), 3.5);
    CHistogramIndexed hi;
    hi.prepare(v.data(), 50);
    EXPECT_EQ(hi.fillRange(10, 20), 20);
    EXPECT_DOUBLE_EQ(hi.getValueAtFraction(0.05), 3.5);
    EXPECT_EQ(hi.fillRange(40, 100), 10); // clipped to the prepared samples
}
