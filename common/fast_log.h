#pragma once
// A fast base-10 logarithm of positive floats, and the table of logarithms of i / 65536 that is
// filled once at start-up (before any analysis thread runs) and only read afterwards.
#include <cstdint>
#include <cstring>

constexpr int LOG10_TABLE_SIZE = 65536;
// Entry 0 holds -10; entry i holds log10(i / 65536).
extern float Log10Table[LOG10_TABLE_SIZE];

// Fills the table; only the first call does the work, so that every user may call it before reading.
void InitLog10Table();
// Absolute error about 6e-8; 0 gives about -38.23, negative arguments give meaningless values.
// Inline so that loops over spectra can be vectorised.
inline float FastLog10(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    const int e = static_cast<int>((bits >> 23) & 0xFF) - 126;
    // Same sign and mantissa, exponent field 126: 0.5 <= m < 1 for positive x.
    const uint32_t mantissaBits = (bits & 0x807FFFFFu) | (126u << 23);
    float m;
    std::memcpy(&m, &mantissaBits, 4);

    const double a = m * 1.41421356237;
    const float t = static_cast<float>(a);
    const double z = (a - 1.0) / (t + 1.0);
    const float zf = static_cast<float>(z);
    const double s = z * zf;
    const float sf = static_cast<float>(s);
    const float p = static_cast<float>(s * 0.89554061525 - 3.31355617479);
    const float q = static_cast<float>(sf - 1.65677797691);
    const float r = static_cast<float>(static_cast<double>(p) / q * zf);
    return static_cast<float>((e * 0.6931471805599453 - 0.34657359027997264 + r) * 0.434294481);
}

// The same approximation under the name the analysers use.
inline float FastLn(float x) {
    return FastLog10(x);
}
