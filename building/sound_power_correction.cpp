/*
 * Computes the decibel corrections that turn third-octave sound pressure levels into sound power.
 * The functions share no state. CorrectPowerBackground walks the bands of a level result and takes
 * the amount to subtract from PowerBackgroundCorrection, which picks the rule for the signal's
 * distance from the background and leaves the formula to BackgroundCorrectionK1. Band values are
 * linear amplitudes, corrections are dB, so they meet as factors 10^(K/20).
 */
#include "building/sound_power_correction.h"

#include <cmath>

namespace {

constexpr double kReferencePressure = 1013.25; // hPa

struct Weighting {
    double centre;
    double dB;
};
// IEC 61672-1, table of the frequency weightings, third-octave centres.
const Weighting kAWeighting[] = {
    {50, -30.2},  {63, -26.2},   {80, -22.5},   {100, -19.1},  {125, -16.1}, {160, -13.4},
    {200, -10.9}, {250, -8.6},   {315, -6.6},   {400, -4.8},   {500, -3.2},  {630, -1.9},
    {800, -0.8},  {1000, 0.0},   {1250, 0.6},   {1600, 1.0},   {2000, 1.2},  {2500, 1.3},
    {3150, 1.2},  {4000, 1.0},   {5000, 0.5},   {6300, -0.1},  {8000, -1.1}, {10000, -2.5},
};

} // namespace

// A, S, V, f and ps must be positive, or a logarithm or division breaks down. The term with S * c
// / (8 * V * f) matters mainly at low bands: S = 210, V = 200, theta = 20 give 1.6 dB at 100 Hz
// but 0.2 dB at 1000 Hz.
double GetReverbRoomCorrection(double A, double S, double V, double theta, double f, double ps) {
    const double c = 20.05 * std::sqrt(273.0 + theta);
    const double pressureTerm = -10.0 * std::log10(ps / kReferencePressure);
    const double C1 = pressureTerm + 5.0 * std::log10((273.15 + theta) / 314.0);
    const double C2 = pressureTerm + 15.0 * std::log10((273.15 + theta) / 296.0);
    return 10.0 * std::log10(A) + 4.34 * A / S + 10.0 * std::log10(1.0 + S * c / (8.0 * V * f)) + C1 + C2 - 6.0;
}

// Needs deltaL above 0, since at 0 the logarithm's argument becomes 0. PowerBackgroundCorrection
// passes 6 or more.
double BackgroundCorrectionK1(double deltaL) {
    return -10.0 * std::log10(1.0 - std::pow(10.0, -0.1 * deltaL));
}

double PowerBackgroundCorrection(double deltaL, double f, int subMode) {
    if (deltaL >= 15)
        return 0;
    if (deltaL >= 10)
        return BackgroundCorrectionK1(deltaL);
    // These bands stop at the 10 dB correction (0.46 dB), while the others go on to 6 dB and then
    // stay at 1.26, which is K1(6) rounded. The 1 % margins admit centres that deviate slightly
    // from nominal.
    const bool middleBands = subMode == 1 && f >= 250 * 0.99 && f <= 5000 * 1.01;
    if (middleBands)
        return BackgroundCorrectionK1(10);
    if (deltaL >= 6)
        return BackgroundCorrectionK1(deltaL);
    return 1.26;
}

void CorrectPowerBackground(CLevelResult& out, const CLevelResult& level, const CLevelResult& noise,
                            int subMode) {
    // Working on a copy lets out be the same object as level or noise.
    CLevelResult corrected;
    corrected.copyFrom(level);
    for (int i = 0; i < corrected.band3Count && i < CLevelResult::kThirdOctaves; i++) {
        const double f = corrected.band3Centre[i];
        const double p = corrected.band3Value[i];
        const double n = noise.getBand3Leq(f);
        if (!(n > 0) || !(p > 0))
            continue;
        // With sub mode 2, p = 2 and n = 1 lie 6.02 dB apart, K is 1.25 dB and the result is 1.73,
        // the root of 4 - 1: the background is removed as power.
        const double K = PowerBackgroundCorrection(20.0 * std::log10(p / n), f, subMode);
        corrected.band3Value[i] = static_cast<float>(p / std::pow(10.0, K / 20.0));
    }
    out.copyFrom(corrected);
}

bool ThirdOctaveAWeighting(double f, double& dB) {
    for (const Weighting& w : kAWeighting) {
        // The 1 % windows of neighbouring centres do not overlap, so the first hit is the only
        // one; 1584.9 Hz still finds 1600 because 15.1 is below 16.
        if (std::fabs(f - w.centre) < 0.01 * w.centre) {
            dB = w.dB;
            return true;
        }
    }
    return false;
}
