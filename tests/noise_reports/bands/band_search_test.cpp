#include "noise_reports/bands/band_search.h"

#include <gtest/gtest.h>

TEST(BandSearch, OnePercentRuleAndRanges) {
    const float centres[] = {500, 1000, 2000};
    struct Case {
        double f;
        int index;
    };
    const Case cases[] = {{1005, 1}, {995.1, 1}, {1011, -1}, {989, -1}, {0, -1}, {-1000, -1}, {2000, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(findBandIndex(c.f, 3, centres), c.index) << c.f;
    EXPECT_EQ(findBandIndex(1000, 0, centres), -1);

    int start = -7, count = -7;
    findBandRange(3, centres, 600, 2000, start, count);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(count, 2);
    findBandRange(3, centres, 2001, 1e9, start, count);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0);
    findBandRange(3, centres, 0, 400, start, count); // starts at 500, which is above the top
    EXPECT_EQ(start, 0);
    EXPECT_EQ(count, 0);
}
