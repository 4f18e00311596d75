#include "logging/choose_log_interval.h"

namespace {
const double kLadder[] = {0.001,  0.002,   0.005,    0.01,     0.02,     0.05,      0.1,      0.2,
                          0.5,    1,       2,        5,        10,       20,        30,       60,
                          120,    300,     600,      1200,     1800,     3600,      7200,     10800,
                          21600,  43200,   86400,    172800,   604800,   2592000,   5184000,  7776000,
                          15552000, 3.1536e7, 6.3072e7, 1.5768e8, 3.1536e8, 3.1536e9, 6.3072e9, 1.5768e10,
                          3.1536e10};
} // namespace

double ChooseLogInterval(double duration, double maxPoints) {
    const double q = duration / maxPoints;
    for (double step : kLadder)
        if (step > q)
            return step;
    return q;
}
