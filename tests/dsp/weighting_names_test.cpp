#include "dsp/time_weighting_labels.h"
#include "dsp/weighting_power.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(WeightingNames, KindsAndTimeWeightings) {
    EXPECT_STREQ(GetWeightingName(4), "ITU-ARM");
    EXPECT_STREQ(GetWeightingName(9), "Z");
    EXPECT_STREQ(GetWeightingName(-1), "Z");
    EXPECT_STREQ(GetTimeWeightingLetter(5), "");
    EXPECT_STREQ(GetTimeWeightingName(0), "");
    EXPECT_STREQ(GetTimeWeightingName(1), "Imp");
    EXPECT_STREQ(GetTimeWeightingLetter(3), "S");
    EXPECT_STREQ(GetTimeWeightingName(7), "60s");
}
