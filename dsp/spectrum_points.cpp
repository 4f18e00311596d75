#include "dsp/spectrum_points.h"

#include <algorithm>
#include <cmath>

void ResampleLinear(const float* src, float srcSpacing, int srcCount, float* dst, float dstSpacing,
                    int dstCount) {
    if (!dst || dstCount <= 0)
        return;
    if (!src || srcCount <= 0 || !(srcSpacing > 0.0f)) {
        std::fill(dst, dst + dstCount, 0.0f);
        return;
    }
    const double last = srcCount - 1;
    for (int i = 0; i < dstCount; ++i) {
        const double pos = static_cast<double>(i) * dstSpacing / srcSpacing;
        if (std::fabs(pos - last) <= 1e-5) {
            dst[i] = src[srcCount - 1];
        } else if (!(pos >= 0.0) || pos > last) {
            dst[i] = 0.0f;
        } else {
            const int j = static_cast<int>(pos);
            const double a = pos - j;
            dst[i] = static_cast<float>(src[j] + a * (src[j + 1] - src[j]));
        }
    }
}

void BandPowerSums(const float* spectrum, int D, const float* lower, const float* upper, float* out, int bands,
                   double fs) {
    if (!out || bands <= 0)
        return;
    for (int i = 0; i < bands; ++i) {
        double sum = 0.0;
        if (spectrum && D > 0 && fs > 0.0) {
            const double a = std::floor(lower[i] / fs * 2.0 * D);
            const double b = std::floor(2.0 * D * upper[i] / fs);
            const int from = static_cast<int>(std::max(0.0, std::min(a, static_cast<double>(D))));
            const int to = static_cast<int>(std::max(0.0, std::min(b, static_cast<double>(D))));
            for (int k = from; k < to; ++k)
                sum += spectrum[k];
        }
        out[i] = static_cast<float>(sum);
    }
}
