/*
 * Checks the running statistics of a level over a range of blocks. After a reset, merge takes in
 * one record at a time with its gain factor, and finish turns the collected squares into an RMS
 * value. Scaling by decibels and the reset of four records at once are tested separately.
 */
#include "logging/spl_level_stats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CSPL_LevelStats Record(double current, double minimum, double maximum, double block) {
    CSPL_LevelStats s;
    s.current = current;
    s.minimum = s.minimumCopy = minimum;
    s.maximum = s.maximumCopy = maximum;
    s.blockSum = block;
    return s;
}

TEST(SplLevelStats, MergeCountsScalesAndFinishes) {
    CSPL_LevelStats range;
    range.reset();
    range.merge(Record(1.0, 0.5, 2.0, 1.0), 1.0);
    // With factor 2 this record counts as minimum 0.4, maximum 6 and block value 6. The current
    // values add up to 1 + 4 = 5 and the squares to 1 + 36.
    range.merge(Record(2.0, 0.2, 3.0, 3.0), 2.0);
    EXPECT_DOUBLE_EQ(range.reserved, 2.0);
    EXPECT_DOUBLE_EQ(range.current, 5.0);
    EXPECT_DOUBLE_EQ(range.minimum, 0.4);
    EXPECT_DOUBLE_EQ(range.minimumCopy, 0.4);
    EXPECT_DOUBLE_EQ(range.maximum, 6.0);
    EXPECT_DOUBLE_EQ(range.maximumCopy, 6.0);
    EXPECT_DOUBLE_EQ(range.totalSum, 1.0 + 36.0);
    EXPECT_DOUBLE_EQ(range.blockSum, 0.0);
    range.finish();
    // The root of the mean over the two merged records, counted in reserved.
    EXPECT_DOUBLE_EQ(range.blockSum, std::sqrt(37.0 / 2.0));
}

TEST(SplLevelStats, FinishWithoutRecordsIsZero) {
    CSPL_LevelStats range;
    range.reset();
    // With no records the count is zero, and finish must not divide by it.
    range.finish();
    EXPECT_EQ(range.blockSum, 0.0);
}

TEST(SplLevelStats, ScaleByDecibels) {
    CSPL_LevelStats s = Record(1.0, 1.0, 1.0, 1.0);
    s.totalSum = 1.0;
    s.scale(20.0);
    EXPECT_DOUBLE_EQ(s.current, 10.0);
    EXPECT_DOUBLE_EQ(s.minimumCopy, 10.0);
    EXPECT_DOUBLE_EQ(s.maximum, 10.0);
    EXPECT_DOUBLE_EQ(s.blockSum, 10.0);
    // totalSum is a sum of squares and grows by 10 * 10.
    EXPECT_DOUBLE_EQ(s.totalSum, 100.0);
}

TEST(SplLevelStats, ResetFourResetsEach) {
    CSPL_LevelStats a = Record(1, 1, 1, 1), b = a, c = a, d = a;
    a.reserved = b.totalSum = 5.0;
    CSPL_LevelStats::resetFour(a, b, c, d);
    for (const CSPL_LevelStats* s : {&a, &b, &c, &d}) {
        EXPECT_EQ(s->reserved, 0.0);
        EXPECT_EQ(s->totalSum, 0.0);
        EXPECT_EQ(s->maximum, -1e30);
    }
}

} // namespace
