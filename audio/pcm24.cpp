#include "audio/pcm24.h"

#include <cmath>
#include <cstdint>

#include "audio/pcm_scale.h"

float Pcm24ToFloat(const unsigned char* bytes) {
    int32_t v =
        static_cast<int32_t>(static_cast<uint32_t>(bytes[2]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                             static_cast<uint32_t>(bytes[0]) << 8);
    return static_cast<float>(v * kInt32ToFloat);
}

void FloatToPcm24(float x, unsigned char* bytes) {
    uint32_t u = static_cast<uint32_t>(ClampToInt32(static_cast<double>(x) * 2147483649.0));
    bytes[0] = static_cast<unsigned char>(u >> 8);
    bytes[1] = static_cast<unsigned char>(u >> 16);
    bytes[2] = static_cast<unsigned char>(u >> 24);
}
