#pragma once
// Single-number ratings of a third-octave spectrum of the 16 bands 100 ... 3150 Hz by shifting the
// reference curves of ISO 717-1 (airborne sound insulation) and ISO 717-2 (impact sound), and the impact
// insulation class. Band values are rounded to 0.1 dB inside the ratings only; deviations, sums and
// shifts are counted in whole tenths of a decibel, so that a sum of exactly 32.0 dB is accepted.

#include "building/reference/iso717_reference_curves.h"

// floor(10 x + 0.5) / 10. A value that is not finite or lies outside the range of a 32-bit integer (a
// missing band's 20 lg of -1e30 is NaN) gives NaN, which the rating comparisons then treat as written.
double RoundRatingBand(double x);

// The shifted reference curve comes down from +100 dB in steps of step (taken in whole tenths of a
// decibel, at least one); the first position whose
// unfavourable deviations sum to more than 0 and at most 32 dB is taken. Result: the shifted curve at
// 500 Hz (52 when no position is accepted, or when step is not a positive number).
double RateAirborneSpectrum(const double* values, double step);
// The same with a step of 0.1 dB.
double RateAirborneSpectrumFine(const double* values);
// The reference curve comes up from -100 dB; deviations above the curve are unfavourable. Result: the
// curve at 500 Hz (60 when nothing is accepted or step is not a positive number).
double RateImpactSpectrum(const double* values, double step);
double RateImpactSpectrumF(const float* values, double step);
// Impact insulation class: 110 minus the first contour position (-100 ... 99) with 0 < sum <= 32 dB of
// the bands above the contour and no band more than 8 dB above it; 110 when there is none.
double RateImpactIIC(const double* values);
