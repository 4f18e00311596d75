#include "dsp/weighting_power.h"

#include <cmath>

#include "dsp/weighting_responses.h"

double AWeightingPower(double f) {
    const double f2 = f * f;
    const double a = std::pow(10.0, 0.1) * 1.4884e8 * f2 * f2 /
                     (std::sqrt(f2 + 11599.29) * std::sqrt(f2 + 544496.41) * (f2 + 424.36) * (f2 + 1.4884e8));
    return a * a;
}

double CWeightingPower(double f) {
    const double f2 = f * f;
    const double c = std::pow(10.0, 0.003) * 1.4884e8 * f2 / ((f2 + 424.36) * (f2 + 1.4884e8));
    return c * c;
}

double UWeightingPower(double f) { return ButterworthLowPassPower(f, 12500.0, 6); }
double US1WeightingPower(double f) { return ButterworthHighPassPower(f, 12500.0, 6); }
double AUWeightingPower(double f) { return UWeightingPower(f) * AWeightingPower(f); }

double Itu468WeightingPower(double f) {
    return std::pow(10.0, (Itu468NetworkResponseDb(f + 1e-10) + 18.923 - 0.6843) / 10.0);
}

double ItuArmWeightingPower(double f) { return std::pow(10.0, (Itu468NetworkResponseDb(f + 1e-10) + 12.609) / 10.0); }

double WeightingPower(int kind, double f) {
    switch (kind) {
    case 1: return AWeightingPower(f);
    case 2: return CWeightingPower(f);
    case 3: return Itu468WeightingPower(f);
    case 4: return ItuArmWeightingPower(f);
    case 5: return UWeightingPower(f);
    case 6: return AUWeightingPower(f);
    case 7: return US1WeightingPower(f);
    default: return 1.0;
    }
}

CString GetWeightingName(int kind) {
    static const char* const names[8] = {"Z", "A", "C", "ITU-468", "ITU-ARM", "U", "AU", "US1"};
    return (kind >= 0 && kind < 8) ? names[kind] : "Z";
}
