// Ratings checked against figures worked out by hand from ISO 717-1 and ISO 717-2 (reference curves,
// shifting in 1 dB steps to the largest (airborne) or smallest (impact) position whose unfavourable
// deviations sum to at most 32.0 dB).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "building/iso717_ratings.h"

namespace {

typedef std::vector<double> Spectrum;

const Spectrum kAirborneReference = {33, 36, 39, 42, 45, 48, 51, 52, 53, 54, 55, 56, 56, 56, 56, 56};
const Spectrum kImpactReference = {62, 62, 62, 62, 62, 62, 61, 60, 59, 58, 57, 54, 51, 48, 45, 42};
const Spectrum kReferenceFloor = {67, 67.5, 68, 68.5, 69, 69.5, 70, 70.5, 71, 71.5, 72, 72, 72, 72, 72, 72};
const Spectrum kWallA = {36.2, 38.5, 40.1, 42.8, 44.0, 46.3, 48.9, 50.2,
                         52.7, 54.1, 56.0, 57.4, 58.3, 59.0, 58.1, 57.5};
const Spectrum kGlazingB = {25.1, 27.3, 24.8, 26.9, 29.4, 31.2, 33.0, 34.6,
                            35.9, 36.8, 37.1, 35.4, 31.2, 30.8, 34.5, 38.2};
const Spectrum kSlab = {63.5, 64.2, 65.0, 66.1, 66.8, 67.5, 68.2, 68.9,
                        69.4, 70.0, 70.3, 70.1, 69.6, 68.8, 67.9, 66.5};

Spectrum Flat(double v) {
    return Spectrum(16, v);
}

// Sum of unfavourable airborne deviations of the reference curve shifted to the rating.
double AirborneSum(const Spectrum& v, double rating) {
    double sum = 0;
    for (int j = 0; j < 16; j++)
        sum += std::max(0.0, kAirborneReference[j] + rating - 52 - RoundRatingBand(v[j]));
    return sum;
}

double ImpactSum(const Spectrum& v, double rating) {
    double sum = 0;
    for (int j = 0; j < 16; j++)
        sum += std::max(0.0, RoundRatingBand(v[j]) - (kImpactReference[j] + rating - 60));
    return sum;
}

} // namespace

TEST(Iso717Ratings, AirborneSpectraRateAsWorkedOutByHand) {
    struct Case {
        const char* name;
        Spectrum values;
        double rating;
    } cases[] = {
        {"reference curve", kAirborneReference, 54},
        {"low wall",
         {20.4, 16.3, 17.7, 22.6, 22.4, 22.7, 24.8, 26.6, 28, 30.5, 31.8, 32.5, 33.4, 33, 31, 25.5},
         30},
        {"flat 50 dB", Flat(50), 50},
        {"wall A", kWallA, 54},
        {"glazing B", kGlazingB, 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateAirborneSpectrum(c.values.data(), 1), c.rating) << c.name;
    // The accepted position is the highest one with a sum of at most 32 dB.
    EXPECT_NEAR(AirborneSum(kAirborneReference, 54), 32.0, 1e-9);
    EXPECT_NEAR(AirborneSum(kAirborneReference, 55), 48.0, 1e-9);
    EXPECT_NEAR(AirborneSum(kWallA, 54), 23.0, 1e-9);
    EXPECT_NEAR(AirborneSum(kWallA, 55), 36.1, 1e-9);
    EXPECT_NEAR(AirborneSum(kGlazingB, 35), 27.5, 1e-9);
}

TEST(Iso717Ratings, FineAirborneRatingLandsOnTenths) {
    EXPECT_NEAR(RateAirborneSpectrumFine(Flat(50).data()), 50.6, 1e-9);
    EXPECT_NEAR(RateAirborneSpectrumFine(kWallA.data()), 54.7, 1e-9);
    EXPECT_NEAR(RateAirborneSpectrumFine(kGlazingB.data()), 35.4, 1e-9);
    // Counted in tenths, the shift carries no error of repeated subtraction of 0.1.
    EXPECT_EQ(RateAirborneSpectrumFine(Flat(50).data()), 50.6);
}

// Sums of exactly 32.0 dB made of tenths that have no exact binary value.
// Airborne: the bands 100 ... 800 Hz 3.2 dB below the reference curve, the others 5 dB above it. At 52 dB
// the sum is 10 x 3.2 = 32.0 dB (accepted); at 53 dB it is 10 x 4.2 = 42 dB, at 52.1 dB 10 x 3.3 = 33 dB.
Spectrum AirborneTie() {
    Spectrum v;
    for (int j = 0; j < 16; j++)
        v.push_back(kAirborneReference[j] + (j < 10 ? -3.2 : 5));
    return v;
}
// Impact: the bands alternately 1.1 and 2.9 dB above the reference curve. At 60 dB the sum is
// 8 x 1.1 + 8 x 2.9 = 32.0 dB (accepted); at 59 dB 8 x 2.1 + 8 x 3.9 = 48 dB, at 59.9 dB
// 8 x 1.2 + 8 x 3.0 = 33.6 dB.
Spectrum ImpactTie() {
    Spectrum v;
    for (int j = 0; j < 16; j++)
        v.push_back(kImpactReference[j] + (j % 2 == 0 ? 1.1 : 2.9));
    return v;
}

TEST(Iso717Ratings, ASumOfExactly32DecibelsIsAccepted) {
    const Spectrum air = AirborneTie(), impact = ImpactTie();
    EXPECT_EQ(RateAirborneSpectrum(air.data(), 1), 52);
    EXPECT_EQ(RateAirborneSpectrumFine(air.data()), 52);
    EXPECT_EQ(RateImpactSpectrum(impact.data(), 1), 60);
    EXPECT_EQ(RateImpactSpectrum(impact.data(), 0.1), 60);
    std::vector<float> f(impact.begin(), impact.end());
    EXPECT_EQ(RateImpactSpectrumF(f.data(), 1), 60);
    EXPECT_EQ(RateImpactSpectrumF(f.data(), 0.1), 60);
}

TEST(Iso717Ratings, ImpactSpectraRateAsWorkedOutByHand) {
    struct Case {
        const char* name;
        Spectrum values;
        double rating;
        double iic;
    } cases[] = {
        {"reference curve", kImpactReference, 58, -1},
        {"reference floor", kReferenceFloor, 78, 28},
        {"measured floor",
         {62.1, 63.2, 63.5, 66.2, 68.5, 70, 71.7, 73.1, 73.8, 73.5, 73.8, 73.3, 73.1, 73, 72.4, 71.2},
         79,
         -1},
        {"flat 60 dB", Flat(60), 66, -1},
        {"slab", kSlab, 75, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RateImpactSpectrum(c.values.data(), 1), c.rating) << c.name;
        std::vector<float> f(c.values.begin(), c.values.end());
        EXPECT_EQ(RateImpactSpectrumF(f.data(), 1), c.rating) << c.name;
        if (c.iic >= 0) {
            EXPECT_EQ(RateImpactIIC(c.values.data()), c.iic) << c.name;
        }
    }
    EXPECT_NEAR(ImpactSum(kReferenceFloor, 78), 30.0, 1e-9);
    EXPECT_NEAR(ImpactSum(kReferenceFloor, 77), 35.0, 1e-9);
    EXPECT_NEAR(ImpactSum(kSlab, 75), 27.9, 1e-9);
    EXPECT_NEAR(ImpactSum(kSlab, 74), 32.9, 1e-9);
    EXPECT_NEAR(RateImpactSpectrum(kSlab.data(), 0.1), 74.2, 1e-9);
    const Spectrum iic = {66, 65, 62, 64, 66, 63, 64, 64, 64, 61, 57, 53, 49, 50, 50, 45};
    EXPECT_EQ(RateImpactIIC(iic.data()), 49);
}

TEST(Iso717Ratings, BandsAreRoundedToATenthHalvesUpward) {
    struct Case {
        double in, out;
    } cases[] = {{40.25, 40.3}, {40.24, 40.2}, {-0.25, -0.2}, {-0.26, -0.3}, {0.05, 0.1}, {71.0, 71.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(RoundRatingBand(c.in), c.out, 1e-12) << c.in;
    // Rounding decides the rating: the reference curve has a sum of exactly 32.0 dB at 54.
    Spectrum v = kAirborneReference;
    v[0] = 32.96; // counts as 33.0: still 32.0 dB
    EXPECT_EQ(RateAirborneSpectrum(v.data(), 1), 54);
    v[0] = 32.94; // counts as 32.9: 32.1 dB, one step lower
    EXPECT_EQ(RateAirborneSpectrum(v.data(), 1), 53);
}

TEST(Iso717Ratings, IICBlocksOnlyAboveEightDecibels) {
    // Every band 20 dB below the contour at position 50 except one, which alone decides.
    const double contour[16] = {2, 2, 2, 2, 2, 2, 1, 0, -1, -2, -3, -6, -9, -12, -15, -18};
    Spectrum v(16);
    for (int j = 0; j < 16; j++)
        v[j] = contour[j] + 50 - 20;
    v[5] = contour[5] + 50 + 8; // exactly 8 dB above at position 50 (sum 8): accepted there
    EXPECT_EQ(RateImpactIIC(v.data()), 110 - 50);
    v[5] = contour[5] + 50 + 8.1; // 8.1 dB above blocks position 50; at 51 it is 7.1 dB above
    EXPECT_EQ(RateImpactIIC(v.data()), 110 - 51);
}

TEST(Iso717Ratings, NotANumberBandsGiveFiniteRatingsWithoutUndefinedConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double missing = 20 * std::log10(-1e30); // what a missing band turns into
    const double huge = 1e300;
    for (double bad : {nan, missing, huge, -huge, std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(RoundRatingBand(bad))) << bad;
        Spectrum air = kWallA;
        air[3] = bad;
        // Over the other 15 bands: 21.8 dB at 54, 33.9 dB at 55.
        EXPECT_EQ(RateAirborneSpectrum(air.data(), 1), 54);
        Spectrum impact = kSlab;
        impact[3] = bad;
        EXPECT_EQ(RateImpactSpectrum(impact.data(), 1), 60);
        EXPECT_TRUE(std::isfinite(RateImpactIIC(impact.data())));
    }
}

TEST(Iso717Ratings, NothingAcceptedGivesTheCurveAtItsStart) {
    // A step that is not positive would never end the shifting.
    EXPECT_EQ(RateAirborneSpectrum(kWallA.data(), 0), 52);
    EXPECT_EQ(RateAirborneSpectrum(kWallA.data(), -1), 52);
    EXPECT_EQ(RateImpactSpectrum(kSlab.data(), 0), 60);
    // Far outside the shifting range nothing is accepted.
    EXPECT_EQ(RateAirborneSpectrum(Flat(500).data(), 1), 52);
    EXPECT_EQ(RateImpactSpectrum(Flat(500).data(), 1), 60);
    EXPECT_EQ(RateImpactIIC(Flat(500).data()), 110);
}
