#include "noise_reports/bands/band_search.h"

#include <cmath>

int findBandIndex(double frequency, int count, const float* centres) {
    for (int i = 0; i < count; i++) {
        // Written as a product so that a frequency of 0 matches nothing instead of dividing by it.
        if (std::fabs(frequency - centres[i]) < 0.01 * std::fabs(frequency))
            return i;
    }
    return -1;
}

void findBandRange(int bands, const float* centres, double fmin, double fmax, int& start, int& count) {
    start = 0;
    count = 0;
    int i = 0;
    while (i < bands && !(centres[i] >= fmin))
        i++;
    if (i >= bands)
        return;
    start = i;
    while (i < bands && centres[i] <= fmax) {
        count++;
        i++;
    }
}
