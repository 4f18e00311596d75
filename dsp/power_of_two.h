#pragma once
// True for 2, 4, 8, ...; 1 and everything else give false.
inline bool IsPowerOfTwo(int n) {
    return n > 1 && (n & (n - 1)) == 0;
}
inline bool IsPowerOfTwo(double v) {
    if (!(v > 1.0 && v < 2147483648.0))
        return false;
    return IsPowerOfTwo(static_cast<int>(v));
}
