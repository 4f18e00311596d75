#pragma once
// The spectrogram's decimal logarithm of a power: the fast approximation from 1 up, the table of
// logarithms of k / 65536 below 1, and the same table scaled by 2^16 below 2^-16. The table must have
// been filled (InitLog10Table).
#include "common/fast_log.h"

inline float SpectrogramLog10(float p) {
    if (p >= 1.0f)
        return FastLn(p);
    if (p > 1.0f / 65536.0f) {
        const int k = static_cast<int>(p * 65536.0f);
        return Log10Table[k < LOG10_TABLE_SIZE - 1 ? k : LOG10_TABLE_SIZE - 1];
    }
    // log10(2^-16) = -4.8164799...
    const double k = static_cast<double>(p) * 4294967296.0;
    const int i = !(k > 0.0) ? 0 : (k >= LOG10_TABLE_SIZE - 1 ? LOG10_TABLE_SIZE - 1 : static_cast<int>(k));
    return Log10Table[i] - 4.8164797f;
}
