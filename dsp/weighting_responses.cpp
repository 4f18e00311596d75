#include "dsp/weighting_responses.h"

#include <cmath>

WeightingComplex ParallelImpedance(WeightingComplex z1, WeightingComplex z2) {
    return 1.0 / (1.0 / z1 + 1.0 / z2);
}

double Itu468NetworkResponseDb(double f) {
    const WeightingComplex j(0.0, 1.0);
    const double w = 6.283185307179586 * f;
    auto cap = [&](double c) { return -j / (w * c); };
    auto ind = [&](double l) { return j * w * l; };
    const WeightingComplex C5 = cap(1.385e-08), L2 = ind(0.01288), C4 = cap(2.682e-08), C3 = cap(3.306e-08),
                           C2 = cap(9.21e-09), L1 = ind(0.02649), C1 = cap(3.147e-08);
    const WeightingComplex R(600.0, 0.0);
    // Impedances from the load towards the source.
    const WeightingComplex Z1 = L1 + ParallelImpedance(R, C1);
    const WeightingComplex Z2 = C3 + ParallelImpedance(C2, Z1);
    const WeightingComplex Z3 = L2 + ParallelImpedance(C4, Z2);
    const WeightingComplex Zin = ParallelImpedance(C5, Z3);
    // Voltages back towards the load.
    const WeightingComplex V1 = Zin / (R + Zin);
    WeightingComplex I = V1 / Zin - V1 / C5;
    const WeightingComplex V2 = V1 - L2 * I;
    I = V2 / ParallelImpedance(C4, Z2) - V2 / C4;
    const WeightingComplex V3 = V2 - C3 * I;
    I = V3 / ParallelImpedance(C2, Z1) - V3 / C2;
    const WeightingComplex Vout = V3 - L1 * I;
    return 20.0 * std::log10(std::abs(Vout));
}

double ButterworthLowPassPower(double f, double fc, int n) { return 1.0 / (1.0 + std::pow(f / fc, 2.0 * n)); }

double ButterworthHighPassPower(double f, double fc, int n) {
    if (f == 0.0)
        return 0.0;
    return 1.0 / (1.0 + std::pow(fc / f, 2.0 * n));
}
