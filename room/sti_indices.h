#pragma once
// The band and modulation-frequency grid of the speech transmission index and the weightings that turn
// the seven band indices into STI values (plain, male, female).

constexpr int kSTIBands = 7;        // octaves 125 Hz .. 8 kHz
constexpr int kSTIModulations = 14; // 0.63 Hz .. 12.5 Hz

extern const double kSTIBandCentres[kSTIBands];
extern const double kSTIModulationFrequencies[kSTIModulations];

// Sum of the band weights w_k times the band indices; no redundancy term, not limited.
double CalcSTI(const double mti[kSTIBands]);
// male = 1: the male weights over all seven bands; any other value: the female weights (125 Hz unused).
double CalcSTIGender(const double mti[kSTIBands], int male);
// Transmission index of a modulation transfer value: m limited to 1e-11 .. 0.9999999999, then
// (10 lg(m / (1 - m)) + 15) / 30 limited to 0 .. 1.
double STITransmissionIndex(double m);
// The same formula without limiting m first; an infinite index becomes 1, a NaN 0.
double STITransmissionIndexUnlimited(double m);
// Noise correction factor of a band: 1 at 200 dB and above, else 1 / (1 + 10^(-snr/10)).
double SnrFactor(double snrDb);
