#pragma once
// Conversions of computed values to integers that truncate toward zero, stop at the integer's range
// and give 0 for NaN (a plain cast is undefined there; a sample beyond full scale must clip, not wrap).
#include <cstdint>

inline int32_t SaturateInt32(double v) {
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v != v)
        return 0;
    return static_cast<int32_t>(v);
}

inline int16_t SaturateInt16(double v) {
    if (v >= 32767.0)
        return INT16_MAX;
    if (v <= -32768.0)
        return INT16_MIN;
    if (v != v)
        return 0;
    return static_cast<int16_t>(v);
}

inline int64_t SaturateInt64(double v) {
    // 2^63 is the first double beyond the range.
    if (v >= 9223372036854775808.0)
        return INT64_MAX;
    if (v <= -9223372036854775808.0)
        return INT64_MIN;
    if (v != v)
        return 0;
    return static_cast<int64_t>(v);
}
