#include "building/iso717_ratings.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// The impact curve minus 60 dB.
const double kIICContour[kRatingBands] = {2, 2, 2, 2, 2, 2, 1, 0, -1, -2, -3, -6, -9, -12, -15, -18};

bool Accepted(double sum, int count) {
    return sum > 0 && sum <= 32 && count >= 1;
}

template <class T> double RateImpact(const T* values, double step) {
    if (!(step > 0) || !std::isfinite(step))
        return 60;
    double rounded[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        rounded[j] = RoundRatingBand(static_cast<double>(values[j]));
    double shift = -100;
    bool accepted = false;
    while (shift < 100) {
        double sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            double d = (kImpactReferenceCurve[j] + shift) - rounded[j];
            if (!(d >= 0)) { // a NaN band makes the sum NaN, and nothing is accepted
                sum += -d;
                count++;
            }
        }
        if (Accepted(sum, count)) {
            accepted = true;
            break;
        }
        shift += step;
    }
    return (accepted ? shift : 0) + 60;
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
    if (!(step > 0) || !std::isfinite(step))
        return 52;
    double rounded[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        rounded[j] = RoundRatingBand(values[j]);
    double shift = 100;
    bool accepted = false;
    while (shift > -100) {
        double sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            double d = (kAirborneReferenceCurve[j] + shift) - rounded[j];
            if (d > 0) { // a NaN band is no deviation
                sum += d;
                count++;
            }
        }
        if (Accepted(sum, count)) {
            accepted = true;
            break;
        }
        shift -= step;
    }
    return (accepted ? shift : 0) + 52;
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
    double rounded[kRatingBands];
    for (int j = 0; j < kRatingBands; j++)
        rounded[j] = RoundRatingBand(values[j]);
    for (int i = -100; i < 100; i++) {
        double sum = 0;
        int count = 0;
        for (int j = 0; j < kRatingBands; j++) {
            double d = rounded[j] - (kIICContour[j] + i);
            if (d >= 0)
                sum += d;
            if (d <= 8)
                count++;
        }
        if (sum > 0 && sum <= 32 && count == kRatingBands)
            return 110 - i;
    }
    return 110;
}
