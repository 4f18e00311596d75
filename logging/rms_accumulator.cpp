/*
 * Derives the RMS from a running sum of squares and its count.
 */
#include "logging/rms_accumulator.h"

#include <cmath>

void CRmsAccumulator::reset() {
    *this = CRmsAccumulator();
}

double CRmsAccumulator::getRms() const {
    // Written as a negation so that a NaN sum also gives 0.
    if (count <= 0 || !(sumOfSquares > 0.0))
        return 0.0;
    return std::sqrt(sumOfSquares / static_cast<double>(count));
}
