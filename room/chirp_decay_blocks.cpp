#include "room/chirp_decay_blocks.h"

#include <algorithm>
#include <cmath>

std::vector<double> ChirpBlockRms(const float* x, int count, int blockLength) {
    std::vector<double> blocks;
    if (!x || blockLength < 1 || count < blockLength)
        return blocks;
    const int n = count / blockLength;
    blocks.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        double sum = 0.0;
        const float* b = x + static_cast<size_t>(i) * blockLength;
        for (int k = 0; k < blockLength; k++)
            sum += static_cast<double>(b[k]) * b[k];
        blocks[static_cast<size_t>(i)] = std::sqrt(sum) / n;
    }
    return blocks;
}

int ChirpDecayLength(const std::vector<double>& blocks, double fs, int fallback) {
    if (blocks.empty())
        return fallback;
    double minimum = blocks.back();
    for (int i = static_cast<int>(blocks.size()) - 2; i >= 0; i--) {
        const double b = blocks[static_cast<size_t>(i)];
        if (b > 2.0 * minimum)
            return i == 0 ? static_cast<int>(0.15 * fs) : static_cast<int>(i * 0.1 * fs);
        minimum = std::min(minimum, b);
    }
    return fallback;
}

double ChirpSecondBlockSeconds(double timeWindowMs) {
    return timeWindowMs < 400.0 ? 0.05 : 0.1;
}

int ChirpSecondDecayLength(const std::vector<double>& blocks, int blockLength, int fallback, double* minimum,
                           double* maximum) {
    double lo = 0.0, hi = 0.0;
    if (!blocks.empty()) {
        lo = *std::min_element(blocks.begin(), blocks.end());
        hi = *std::max_element(blocks.begin(), blocks.end());
    }
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    for (size_t i = 1; i < blocks.size(); i++)
        if (blocks[i] < 1.5 * lo)
            return i == 1 ? static_cast<int>(1.5 * blockLength) : static_cast<int>(i * 1.1 * blockLength);
    return fallback;
}

double ChirpWindowFromT15Ms(double t15) {
    return std::max(100.0, 0.85 * t15 * 1000.0);
}

double ChirpWindowSNRLimitMs(double windowMs, double t15, double snr) {
    return std::max(50.0, std::min(windowMs, 1000.0 * t15 * snr));
}
