#pragma once
// Responses the frequency weightings are computed from: the passive ITU-R 468 network evaluated from
// its circuit, and Butterworth low- and high-pass power responses.
#include <complex>

typedef std::complex<double> WeightingComplex;

// 20 log10 |Vout/Vsource| of the 600-ohm ITU-R 468 ladder network at f (Hz).
double Itu468NetworkResponseDb(double f);
// 1 / (1/z1 + 1/z2)
WeightingComplex ParallelImpedance(WeightingComplex z1, WeightingComplex z2);
double ButterworthLowPassPower(double f, double fc, int n);
double ButterworthHighPassPower(double f, double fc, int n);
