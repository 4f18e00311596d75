#include "dsp/weighting_power.h"
#include "tests/dsp/weighting_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

TEST(WeightingPower, MatchesTheStandardTable) {
    // IEC 61672-1 design goals at the exact frequencies, within 0.1 dB.
    const Nominal a[] = {{-15, -39.4, 0, 0}, {-12, -26.2, 0, 0}, {-9, -16.1, 0, 0}, {0, 0.0, 0, 0},
                         {6, 1.0, 0, 0},     {9, -1.1, 0, 0},    {12, -6.6, 0, 0}};
    for (const Nominal& n : a)
        EXPECT_NEAR(10 * std::log10(AWeightingPower(Exact(n.band))), n.db, 0.1) << "A " << Exact(n.band);
    const Nominal c[] = {
        {-15, -3.0, 0, 0}, {-12, -0.8, 0, 0}, {0, 0.0, 0, 0}, {9, -3.0, 0, 0}, {12, -8.5, 0, 0}};
    for (const Nominal& n : c)
        EXPECT_NEAR(10 * std::log10(CWeightingPower(Exact(n.band))), n.db, 0.1) << "C " << Exact(n.band);
    EXPECT_DOUBLE_EQ(AUWeightingPower(1000), AWeightingPower(1000) * UWeightingPower(1000));
    EXPECT_NEAR(UWeightingPower(12500), 0.5, 1e-12);
    EXPECT_NEAR(10 * std::log10(Itu468WeightingPower(1000)), 0.0, 0.01);
    EXPECT_NEAR(10 * std::log10(Itu468WeightingPower(6300)), 12.2, 0.1);
}
