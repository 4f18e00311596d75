#pragma once
// Value of a transfer function b(z) / a(z) on the unit circle, coefficient j multiplying z^-j.
#include <complex>

// b / a at the point whose z^-1 is zinv.
std::complex<double> RationalAt(const double* b, int nb, const double* a, int na, std::complex<double> zinv);
// b / a at f Hz for the rate.
std::complex<double> RationalResponse(const double* b, int nb, const double* a, int na, double f,
                                      double rate);
