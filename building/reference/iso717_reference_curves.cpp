/*
 * Holds the rating bands and the two reference curves, index for index in the same band order, and
 * moves a curve up or down as a whole.
 */
#include "building/reference/iso717_reference_curves.h"

const double kRatingBandCentres[kRatingBands] = {100, 125, 160,  200,  250,  315,  400,  500,
                                                 630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
const double kAirborneReferenceCurve[kRatingBands] = {33, 36, 39, 42, 45, 48, 51, 52,
                                                      53, 54, 55, 56, 56, 56, 56, 56};
const double kImpactReferenceCurve[kRatingBands] = {62, 62, 62, 62, 62, 62, 61, 60,
                                                    59, 58, 57, 54, 51, 48, 45, 42};

void shiftReferenceCurve(const double* reference, double singleNumber, double* out) {
    // One offset serves all bands, so the curve keeps its shape: a rating of 55 on the airborne
    // curve gives 55 - 52 = 3, and the 100 Hz value becomes 36.
    const double shift = singleNumber - reference[kRatingBand500Hz];
    for (int i = 0; i < kRatingBands; ++i)
        out[i] = reference[i] + shift;
}
