#include "common/fast_log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(FastLog, KnownValues) {
    EXPECT_NEAR(FastLog10(1000.0f), 3.0, 2e-9);
    EXPECT_NEAR(FastLog10(1.0f), -1.3e-8, 1e-8);
    EXPECT_NEAR(FastLog10(0.0f), -38.23, 0.01);
    EXPECT_NEAR(FastLog10(0.001f), std::log10(0.001f), 1e-6);
}

TEST(FastLog, CloseToTheTrueLogarithmOverTheWholeRange) {
    double worst = 0;
    for (float x = 1e-30f; x < 1e30f; x *= 1.0137f) {
        const double err = std::fabs(FastLog10(x) - std::log10(static_cast<double>(x)));
        if (err > worst)
            worst = err;
    }
    // About 6e-8 of the approximation plus the float rounding of results up to 30.
    EXPECT_LT(worst, 4e-6);
    for (float x = 0.5f; x < 2.0f; x += 0.001f)
        EXPECT_NEAR(FastLog10(x), std::log10(static_cast<double>(x)), 1.5e-7) << x;
}

TEST(FastLog, TableHoldsLogarithmsOfFractions) {
    InitLog10Table();
    EXPECT_EQ(Log10Table[0], -10.0f);
    EXPECT_EQ(Log10Table[1], static_cast<float>(std::log10(1.0 / 65536.0)));
    EXPECT_EQ(Log10Table[32768], static_cast<float>(std::log10(0.5)));
    EXPECT_EQ(Log10Table[6554], static_cast<float>(std::log10(6554.0 / 65536.0)));
    EXPECT_EQ(Log10Table[65535], static_cast<float>(std::log10(65535.0 / 65536.0)));
}

} // namespace
