#pragma once
// The capture back-ends' scale of 32-bit integer samples and the clamp that keeps a full-scale value
// inside the integer range.
#include <cmath>
#include <cstdint>

// 1 / 2,147,483,649.
constexpr double kInt32ToFloat = 4.656612870908988e-10;

// Truncated toward zero; NaN gives 0, values beyond the range its ends.
inline int32_t ClampToInt32(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
