#pragma once
// The reference curves of ISO 717-1 (airborne sound insulation, 52 dB at 500 Hz) and ISO 717-2 (impact
// sound, 60 dB at 500 Hz) at the 16 third-octave bands 100 ... 3150 Hz.

constexpr int kRatingBands = 16;
constexpr int kRatingBand500Hz = 7;

// The band centres in Hz, band order 100 ... 3150 Hz.
extern const double kRatingBandCentres[kRatingBands];
// The reference values in band order 100 ... 3150 Hz.
extern const double kAirborneReferenceCurve[kRatingBands];
extern const double kImpactReferenceCurve[kRatingBands];

// The reference curve shifted so that its 500 Hz value is the single-number value (ISO 717 draws the
// rating this way): out[i] = reference[i] + singleNumber - reference[500 Hz].
void shiftReferenceCurve(const double* reference, double singleNumber, double* out);
