/*
 * Rates a covering by computing the levels the reference floor would have with it and sliding the
 * impact curve up until little enough remains above it. Both entry points build the level array
 * and share RateFloorWithCovering.
 */
#include "building/material_sample_rating.h"

#include <algorithm>

#include "building/material_sample.h"
#include "building/reference/iso717_reference_curves.h"

const float kReferenceFloorLevels[16] = {67.0f, 67.5f, 68.0f, 68.5f, 69.0f, 69.5f, 70.0f, 70.5f,
                                         71.0f, 71.5f, 72.0f, 72.0f, 72.0f, 72.0f, 72.0f, 72.0f};

namespace {

// The first whole-dB shift from -100 up whose unfavourable deviations sum to at most 32 dB (0 when
// there is none), as the improvement 78 - (60 + s). No band rounding here.
double RateFloorWithCovering(const double* levels, int count) {
    for (int s = -100; s < 100; s++) {
        double sum = 0.0;
        for (int i = 0; i < count; i++) {
            const double d = levels[i] - (kImpactReferenceCurve[i] + s);
            if (d > 0.0)
                sum += d;
        }
        // For the bare reference floor, shift 17 leaves 35 dB and shift 18 leaves 3 + 6 + 9 + 12 =
        // 30 dB in the four highest bands, so the result is 78 - (60 + 18) = 0: a covering that
        // changes nothing rates 0 dB.
        if (sum <= 32.0)
            return 78.0 - (60.0 + s);
    }
    return 18.0;
}

} // namespace

double CalcSampleDeltaLw(const CMaterialSample& sample, const float* referenceFloor) {
    // Bands are matched to floor and curve by index, not by frequency, and those past the
    // sixteenth are left out.
    const int count = std::min(sample.GetBandsInUse(), kRatingBands);
    double levels[kRatingBands];
    for (int i = 0; i < count; i++)
        levels[i] = referenceFloor[i] - sample.GetDeltaL(i);
    return RateFloorWithCovering(levels, count);
}

double CalcDeltaLwFromBands(const float* level, const float* deltaLRef, const float* levelRef,
                            const float* referenceFloor) {
    double levels[kRatingBands];
    for (int i = 0; i < kRatingBands; i++) {
        const double deltaL =
            static_cast<double>(deltaLRef[i]) - (static_cast<double>(level[i]) - levelRef[i]);
        levels[i] = referenceFloor[i] - deltaL;
    }
    return RateFloorWithCovering(levels, kRatingBands);
}
