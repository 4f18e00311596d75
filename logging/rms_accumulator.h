#pragma once
// Energy of a run of samples: sum of squares, extremes and count; its RMS is sqrt(sum / count).
#include <cstdint>

class CRmsAccumulator {
public:
    void reset();
    // 0 while nothing was counted.
    double getRms() const;

    double sumOfSquares = 0.0;
    double minimum = 1e99;
    double maximum = -1e99;
    int64_t count = 0;
};
