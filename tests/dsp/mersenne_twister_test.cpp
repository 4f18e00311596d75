#include "dsp/mersenne_twister.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

TEST(MersenneTwister, InitByArrayGivesThePublishedReferenceOutput) {
    const uint32_t key[4] = {0x123, 0x234, 0x345, 0x456};
    MTSeedByArray(key, 4);
    const uint32_t published[10] = {1067595299u, 955945823u,  477289528u, 4107218783u, 4228976476u,
                                    3344332714u, 3355579695u, 227628506u, 810200273u,  2591290167u};
    for (uint32_t want : published)
        EXPECT_EQ(MTRandomInt32(), want);
    MTSeedByArray(key, 4);
    EXPECT_DOUBLE_EQ(MTRandomReal1(), 1067595299.0 / 4294967295.0);
}

TEST(MersenneTwister, MatchesTheStandardEngineFromTheSameState) {
    // The standard library's mt19937 is the same recurrence; seeded with 5489 both must agree, and
    // the 10000th output of that seeding is fixed by the C++ standard.
    MTSeed(5489u);
    std::mt19937 ref(5489u);
    for (int i = 1; i < 10000; ++i)
        ASSERT_EQ(MTRandomInt32(), ref()) << i;
    EXPECT_EQ(MTRandomInt32(), 4123659995u);
}
