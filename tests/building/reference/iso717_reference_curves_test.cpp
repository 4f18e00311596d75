// The reference curves against the tables of ISO 717-1 and ISO 717-2, and their shift to a rating.
#include "building/reference/iso717_reference_curves.h"

#include <gtest/gtest.h>

TEST(Iso717ReferenceCurves, TablesOfTheStandards) {
    const double airborne[kRatingBands] = {33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56};
    const double impact[kRatingBands] = {62, 62, 62, 62, 62, 62, 61, 60, 59, 58, 57, 54, 51, 48, 45, 42};
    const double centres[kRatingBands] = {100, 125, 160,  200,  250,  315,  400,  500,
                                          630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
    for (int i = 0; i < kRatingBands; ++i) {
        EXPECT_EQ(kAirborneReferenceCurve[i], airborne[i]) << i;
        EXPECT_EQ(kImpactReferenceCurve[i], impact[i]) << i;
        EXPECT_EQ(kRatingBandCentres[i], centres[i]) << i;
    }
    // The shift hangs on this index: it has to pick out 500 Hz, entry 7 counted from 0, because a
    // rating is the value the shifted curve has there.
    EXPECT_EQ(kRatingBandCentres[kRatingBand500Hz], 500.0);
}

TEST(Iso717ReferenceCurves, ShiftedToTheSingleNumber) {
    struct Case {
        const double* reference;
        double rating;
        int band;
        double expected;
    } cases[] = {
        {kAirborneReferenceCurve, 55, 0, 36},  {kAirborneReferenceCurve, 55, 7, 55},
        {kAirborneReferenceCurve, 55, 15, 59}, {kImpactReferenceCurve, 50, 0, 52},
        {kImpactReferenceCurve, 50, 7, 50},    {kImpactReferenceCurve, 50, 15, 32},
    };
    // The whole curve moves until its 500 Hz value equals the rating. Airborne 55 gives a shift of
    // 55 - 52 = 3 dB, so 33 becomes 36 and 56 becomes 59. Impact 50 gives 50 - 60 = -10 dB, so 62
    // becomes 52 and 42 becomes 32.
    for (const Case& c : cases) {
        double out[kRatingBands];
        shiftReferenceCurve(c.reference, c.rating, out);
        EXPECT_DOUBLE_EQ(out[c.band], c.expected) << c.rating << " band " << c.band;
    }
}
