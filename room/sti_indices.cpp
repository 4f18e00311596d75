#include "room/sti_indices.h"

#include <cmath>

const double kSTIBandCentres[kSTIBands] = {125, 250, 500, 1000, 2000, 4000, 8000};
const double kSTIModulationFrequencies[kSTIModulations] = {0.63, 0.8, 1.0, 1.25, 1.6, 2.0,  2.5,
                                                           3.15, 4.0, 5.0, 6.3,  8.0, 10.0, 12.5};

namespace {
const double kBandWeights[kSTIBands] = {0.13, 0.14, 0.11, 0.12, 0.19, 0.17, 0.14};
const double kMaleAlpha[kSTIBands] = {0.085, 0.127, 0.230, 0.233, 0.309, 0.224, 0.173};
const double kMaleBeta[kSTIBands - 1] = {0.085, 0.078, 0.065, 0.011, 0.047, 0.095};
// Index 0 (125 Hz) takes no part in the female index.
const double kFemaleAlpha[kSTIBands] = {0.0, 0.117, 0.223, 0.216, 0.328, 0.250, 0.194};
const double kFemaleBeta[kSTIBands - 1] = {0.0, 0.099, 0.066, 0.062, 0.025, 0.076};
} // namespace

double CalcSTI(const double mti[kSTIBands]) {
    double sti = 0.0;
    for (int k = 0; k < kSTIBands; k++)
        sti += kBandWeights[k] * mti[k];
    return sti;
}

double CalcSTIGender(const double mti[kSTIBands], int male) {
    const double* alpha = male == 1 ? kMaleAlpha : kFemaleAlpha;
    const double* beta = male == 1 ? kMaleBeta : kFemaleBeta;
    const int first = male == 1 ? 0 : 1;
    double sti = 0.0;
    for (int k = first; k < kSTIBands; k++)
        sti += alpha[k] * mti[k];
    for (int k = first; k < kSTIBands - 1; k++)
        sti -= beta[k] * std::sqrt(mti[k] * mti[k + 1]);
    return sti;
}

double STITransmissionIndexUnlimited(double m) {
    const double ti = (10.0 * std::log10(m / (1.0 - m)) + 15.0) / 30.0;
    if (ti > 1.0)
        return 1.0;
    if (!(ti >= 0.0))
        return 0.0;
    return ti;
}

double STITransmissionIndex(double m) {
    if (m >= 1.0)
        m = 0.9999999999;
    if (!(m >= 0.0))
        m = 1e-11;
    return STITransmissionIndexUnlimited(m);
}

double SnrFactor(double snrDb) {
    if (snrDb >= 200.0)
        return 1.0;
    return 1.0 / (1.0 + std::pow(10.0, -snrDb / 10.0));
}
