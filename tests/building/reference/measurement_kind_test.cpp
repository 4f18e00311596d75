/*
 * Checks for kinds -1 to 10 that just 3 and 6 are accepted.
 */
#include "building/reference/measurement_kind.h"

#include <gtest/gtest.h>

TEST(MeasurementKind, OnlyKindsThreeAndSixAreIsoMeasurements) {
    for (int kind = -1; kind <= 10; ++kind)
        EXPECT_EQ(isIsoMeasurementKind(kind), kind == 3 || kind == 6) << kind;
}
