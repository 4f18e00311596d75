#pragma once
// The bytes of a test block of n bytes: each side can tell a whole, unchanged block from another.

inline unsigned char PatternByte(int i, int n) {
    return static_cast<unsigned char>(i * 7 + n);
}

inline void FillPattern(unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        p[i] = PatternByte(i, n);
}

inline bool HasPattern(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != PatternByte(i, n))
            return false;
    return true;
}
