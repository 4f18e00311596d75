#include "building/iso717_ratings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// The impact curve minus 60 dB.
const int kIICContour[kRatingBands] = {2, 2, 2, 2, 2, 2, 1, 0, -1, -2, -3, -6, -9, -12, -15, -18};

// Everything is counted in whole tenths of a decibel, so that a sum of exactly 32.0 dB is accepted
// whatever binary fractions the band values have. 32.0 dB:
const long kMaxSumTenths = 320;
// The reference curves come from and go to +-100 dB.
const long kShiftRangeTenths = 1000;

bool Accepted(long sum, int count) {
    return sum > 0 && sum <= kMaxSumTenths && count >= 1;
}

// A band rounded as RoundRatingBand, in tenths; false when that is NaN.
bool BandTenths(double x, long& tenths) {
    const double r = RoundRatingBand(x);
    if (std::isnan(r))
        return false;
    tenths = std::lround(r * 10);
    return true;
}

long CurveTenths(double value) {
    return std::lround(value * 10);
}

// The step in whole tenths (a finer step than the band values' has no meaning here); 0 when the step
// is not a positive number.
long StepTenths(double step) {
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    return std::max(1L, std::lround(std::min(step, 2.0 * kShiftRangeTenths / 10) * 10));
}

template <class T> double RateImpact(const T* values, double step) {
    const long stepTenths = StepTenths(step);
    if (stepTenths == 0)
        return 60;
    long rounded[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        if (!BandTenths(static_cast<double>(values[j]), rounded[j]))
            return 60; // a NaN band makes every sum NaN, and nothing is accepted
    for (long shift = -kShiftRangeTenths; shift < kShiftRangeTenths; shift += stepTenths) {
        long sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            const long d = CurveTenths(kImpactReferenceCurve[j]) + shift - rounded[j];
            if (d < 0) {
                sum += -d;
                count++;
            }
        }
        if (Accepted(sum, count))
            return (shift + 600) / 10.0;
    }
    return 60;
}

} // namespace

double RoundRatingBand(double x) {
    double scaled = std::floor(10 * x + 0.5);
    if (!std::isfinite(scaled) || scaled < static_cast<double>(INT_MIN) ||
        scaled > static_cast<double>(INT_MAX))
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<int>(scaled) / 10.0;
}

double RateAirborneSpectrum(const double* values, double step) {
    const long stepTenths = StepTenths(step);
    if (stepTenths == 0)
        return 52;
    long rounded[kRatingBands];
    bool present[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        present[j] = BandTenths(values[j], rounded[j]);
    for (long shift = kShiftRangeTenths; shift > -kShiftRangeTenths; shift -= stepTenths) {
        long sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            if (!present[j]) // a NaN band is no deviation
                continue;
            const long d = CurveTenths(kAirborneReferenceCurve[j]) + shift - rounded[j];
            if (d > 0) {
                sum += d;
                count++;
            }
        }
        if (Accepted(sum, count))
            return (shift + 520) / 10.0;
    }
    return 52;
}

double RateAirborneSpectrumFine(const double* values) {
    return RateAirborneSpectrum(values, 0.1);
}

double RateImpactSpectrum(const double* values, double step) {
    return RateImpact(values, step);
}

double RateImpactSpectrumF(const float* values, double step) {
    return RateImpact(values, step);
}

double RateImpactIIC(const double* values) {
    long rounded[kRatingBands];
    bool present[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        present[j] = BandTenths(values[j], rounded[j]);
    for (int i = -100; i < 100; i++) {
        long sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            if (!present[j]) // a NaN band neither adds nor passes the 8 dB test
                continue;
            const long d = rounded[j] - 10L * (kIICContour[j] + i);
            if (d >= 0)
                sum += d;
            if (d <= 80)
                count++;
        }
        if (sum > 0 && sum <= kMaxSumTenths && count == kRatingBands)
            return 110 - i;
    }
    return 110;
}
