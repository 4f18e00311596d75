/*
 * Checks which round step is chosen for a duration split into a number of divisions.
 */
#include "logging/nice_time_step.h"

#include <gtest/gtest.h>

namespace {

// The step lies strictly above the quotient: 7200 / 2 = 3600 gives 7200. Past the largest step,
// the quotient itself is returned.
TEST(NiceTimeStep, SmallestRoundStepAboveTheDivision) {
    struct Case {
        double duration;
        int divisions;
        double want;
    } cases[] = {{1, 1, 2},           {0.0001, 1, 0.001}, {7200, 2, 7200},     {3600, 10, 600},
                 {0.0, 5, 0.001},     {100, 4, 30},       {31536000000.0 * 3, 1, 31536000000.0 * 3},
                 {40000000000.0, 2, 31536000000.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NiceTimeStep(c.duration, c.divisions), c.want) << c.duration << "/" << c.divisions;
}

} // namespace
