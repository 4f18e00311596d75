#include "dsp/rational_response.h"

#include "dsp/math_constants.h"

#include <algorithm>

std::complex<double> RationalAt(const double* b, int nb, const double* a, int na, std::complex<double> zinv) {
    std::complex<double> num = 0.0, den = 0.0, p = 1.0;
    for (int j = 0; j < std::max(nb, na); ++j) {
        if (j < nb)
            num += b[j] * p;
        if (j < na)
            den += a[j] * p;
        p *= zinv;
    }
    return num / den;
}

std::complex<double> RationalResponse(const double* b, int nb, const double* a, int na, double f,
                                      double rate) {
    return RationalAt(b, nb, a, na, std::polar(1.0, -2.0 * kPi * f / rate));
}
