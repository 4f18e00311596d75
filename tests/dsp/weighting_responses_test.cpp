#include "dsp/weighting_responses.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(WeightingResponses, Itu468NetworkAndButterworth) {
    struct Case {
        double f, db;
    };
    const Case cases[] = {{1000, -18.239},  {2000, -12.609}, {6300, -6.022},
                          {16000, -29.938}, {31.5, -48.121}, {12500, -18.254}};
    for (const Case& c : cases)
        EXPECT_NEAR(Itu468NetworkResponseDb(c.f), c.db, 0.001) << c.f;
    EXPECT_DOUBLE_EQ(ButterworthLowPassPower(12500, 12500, 6), 0.5);
    EXPECT_DOUBLE_EQ(ButterworthHighPassPower(12500, 12500, 6), 0.5);
    EXPECT_EQ(ButterworthHighPassPower(0, 12500, 6), 0.0);
}
