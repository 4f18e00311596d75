#include "dsp/distribution_histogram.h"
#include "dsp/histogram.h"
#include "dsp/percentile.h"

#include <gtest/gtest.h>

#include <cmath>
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

TEST(Percentile, SeriesSizesAt2000PerSecond) {
    CPercentile p;
    EXPECT_DOUBLE_EQ(p.getHop(), static_cast<double>(0.1f));
    std::vector<float> series(2000, 1.0f), out(100);
    EXPECT_EQ(p.computeSeries(series.data(), out.data(), 2000, 2000.0), 0); // shorter than 1.05 s
    // 2.1 s: blocks of 3000 fit from 0, 200, ... until 1200; then blocks of 2099 until s + 2098 < 4200.
    series.assign(4200, 1.0f);
    const int n = p.computeSeries(series.data(), out.data(), 4200, 2000.0);
    EXPECT_EQ(n, 11);
}

TEST(Percentile, SlidingExcessEqualsTheDirectWindowedComputation) {
    std::mt19937 rng(3);
    std::normal_distribution<float> nd(60.0f, 5.0f);
    const double rate = 200.0;
    std::vector<float> block(static_cast<size_t>(1.5 * rate));
    for (float& v : block)
        v = nd(rng);
    const int count = static_cast<int>(block.size());
    // Direct form: a fresh histogram of each window.
    CHistogramIndexed H;
    H.prepare(block.data(), count);
    const int h = static_cast<int>(std::floor(rate * 0.5));
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        int start = 0, len = 0;
        if (h >= i) {
            start = 0;
            len = 2 * i + 1;
        }
        if (h < i && i < count - h) {
            start = i - h - 1;
            len = 2 * h + 1;
        }
        if (i >= count - h) {
            start = 2 * i - count;
            len = 2 * (count - i);
        }
        H.fillRange(start, len);
        sum += static_cast<float>(block[static_cast<size_t>(i)] - H.getValueAtFraction(0.05));
    }
    CPercentile p;
    EXPECT_NEAR(p.blockExcess(block.data(), count, rate), sum / count, 1e-4);
    EXPECT_GT(sum / count, 5.0f); // a normal series lies well above its local 5 % value
}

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
