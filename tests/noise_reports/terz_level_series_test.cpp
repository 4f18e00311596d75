// The band level series and its interval statistics.
#include "noise_reports/terz_level_series.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CTerzLevelSeries Series(const std::vector<float>& leq, const std::vector<float>& max, double interval) {
    CTerzLevelSeries s;
    s.Init(static_cast<int>(leq.size()), 2);
    s.interval = interval;
    for (size_t r = 0; r < leq.size(); ++r) {
        s.SetLeq(leq[r], 1, static_cast<int>(r));
        s.SetMax(max[r], 1, static_cast<int>(r));
    }
    return s;
}

} // namespace

TEST(TerzLevelSeries, EnergyMeanAndMaximumOverIntervals) {
    const CTerzLevelSeries s = Series({40, 50, 30, 60}, {-5, -3, 45, 70}, 1.0);
    EXPECT_NEAR(s.EnergyMean(1, 0, 1), 47.40, 0.005); // 10 log10((10^4 + 10^5) / 2)
    EXPECT_DOUBLE_EQ(s.MaxOver(1, 0, 1), 0.0) << "the running maximum starts at 0 dB";
    EXPECT_DOUBLE_EQ(s.MaxOver(1, 0, 1e99), 70.0);
    // Second k is [k, k + 1 - interval]: one record at 1 s.
    EXPECT_NEAR(s.EnergyMean(1, 2, 2), 30.0, 1e-5);
    // A stop beyond the end is limited to the last record.
    EXPECT_NEAR(s.EnergyMean(1, 3, 1e99), 60.0, 1e-5);
    // Without a value in the interval, the value at its start.
    EXPECT_NEAR(s.EnergyMean(1, 3, 1), 60.0, 1e-5);
    EXPECT_DOUBLE_EQ(s.MaxOver(1, 2, 0), 45.0);
}

TEST(TerzLevelSeries, OutsideTheSeries) {
    CTerzLevelSeries s = Series({40, 50}, {1, 2}, 0.5);
    // Two records at 0.5 s make one second.
    EXPECT_NEAR(s.EnergyMean(1, 0, 0.5), 47.40, 0.005);
    for (int band : {-1, 2}) {
        EXPECT_DOUBLE_EQ(s.EnergyMean(band, 0, 1e99), -180.0);
        EXPECT_DOUBLE_EQ(s.MaxOver(band, 0, 1e99), -180.0);
    }
    EXPECT_DOUBLE_EQ(s.EnergyMean(1, 1.0, 5.0), -180.0) << "starts after the last record";
    // tEnd = 2 x 0.5 + 1 s: a start far beyond is limited to it, still after the last record.
    EXPECT_DOUBLE_EQ(s.MaxOver(1, 1e99, 1e99), -180.0);
    s.SetLeq(99, 1, 2);
    s.SetLeq(99, 2, 0);
    s.SetMax(99, -1, 0);
    EXPECT_NEAR(s.EnergyMean(1, 0, 1e99), 47.40, 0.005);
    s.Init(3, 1);
    EXPECT_EQ(s.records, 3);
    EXPECT_EQ(s.bands, 1);
    EXPECT_EQ(s.leq.size(), 1u);
    s.Free();
    EXPECT_EQ(s.records, 0);
    EXPECT_EQ(s.bands, 0);
    EXPECT_EQ(s.interval, 0.0);
    EXPECT_TRUE(s.leq.empty() && s.max.empty());
    EXPECT_DOUBLE_EQ(s.EnergyMean(0, 0, 1), -180.0);
}
