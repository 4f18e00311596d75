#include "logging/choose_log_interval.h"

#include <gtest/gtest.h>

TEST(ChooseLogInterval, TheFirstLadderStepAboveTheQuotient) {
    const struct {
        double duration, points, interval;
    } cases[] = {
        {10.0, 30000, 0.001},        // 0.00033 s
        {30000.0, 30000, 2.0},       // exactly 1 s: the next step
        {600.0, 30000, 0.05},        // 0.02 s on a step
        {3600.0, 1000, 5.0},         // 3.6 s
        {1e15, 1, 1e15},             // beyond the ladder: the quotient itself
        {0.0, 30000, 0.001},         // an empty section
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(ChooseLogInterval(k.duration, k.points), k.interval) << k.duration << " / " << k.points;
}
