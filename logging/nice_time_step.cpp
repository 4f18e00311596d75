/*
 * Finds a chart step by scanning a table for the first entry above the wanted spacing.
 */
#include "logging/nice_time_step.h"

namespace {

// Must stay in ascending order, because the search returns the first match.
constexpr double kSteps[] = {0.001,     0.002,     0.005,      0.01,       0.02,        0.05,        0.1,
                             0.2,       0.5,       1,          2,          5,           10,          20,
                             30,        60,        120,        300,        600,         1200,        1800,
                             3600,      7200,      10800,      21600,      43200,       86400,       172800,
                             604800,    2592000,   5184000,    7776000,    15552000,    31536000,    63072000,
                             157680000, 315360000, 3153600000, 6307200000, 15768000000, 31536000000};

} // namespace

// An equal entry is passed over: 600 s in 10 divisions gives 60, so the result is 120.
double NiceTimeStep(double duration, int divisions) {
    const double d = duration / divisions;
    for (double step : kSteps)
        if (step > d)
            return step;
    return d;
}
