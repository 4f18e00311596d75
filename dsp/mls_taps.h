#pragma once
// Feedback taps of the maximum-length shift registers, by order m (2..20): bit s-1 set for stage s.
// The sequence generator and the transform's permutations use the same register, so that what is
// played and what is correlated match.

constexpr int kMLSMinOrder = 2;
constexpr int kMLSMaxOrder = 20;

// Mask for order m, or 0 when there is no register of that order.
inline unsigned MLSTapMask(int m) {
    static const unsigned masks[kMLSMaxOrder + 1] = {
        0, 0, 3, 5, 9, 18, 33, 65, 177, 264, 516, 1026, 2124, 4109, 11265, 16385, 32790, 65540, 131136, 262193, 524292,
    };
    return (m >= kMLSMinOrder && m <= kMLSMaxOrder) ? masks[m] : 0;
}

// Order m whose period 2^m - 1 equals the length, or 0.
inline int MLSOrderOfLength(long length) {
    for (int m = kMLSMinOrder; m <= kMLSMaxOrder; ++m)
        if ((1L << m) - 1 == length)
            return m;
    return 0;
}
