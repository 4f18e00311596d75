#include "common/fast_log.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float Log10Table[LOG10_TABLE_SIZE];

void InitLog10Table() {
    Log10Table[0] = -10.0f;
    for (int i = 1; i < LOG10_TABLE_SIZE; i++)
        Log10Table[i] = static_cast<float>(std::log10(static_cast<double>(i) / 65536.0));
}

float FastLog10(float x) {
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
