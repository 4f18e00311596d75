#pragma once
// Little-endian fields of binary records, independent of the host's byte order and alignment.
#include <cstdint>
#include <cstring>

inline void PutLE32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline uint32_t GetLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void PutLEInt32(unsigned char* p, int32_t v) {
    PutLE32(p, static_cast<uint32_t>(v));
}
inline int32_t GetLEInt32(const unsigned char* p) {
    return static_cast<int32_t>(GetLE32(p));
}

inline void PutLEFloat(unsigned char* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutLE32(p, u);
}

inline float GetLEFloat(const unsigned char* p) {
    const uint32_t u = GetLE32(p);
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

inline void PutLEDouble(unsigned char* p, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    PutLE32(p, static_cast<uint32_t>(u));
    PutLE32(p + 4, static_cast<uint32_t>(u >> 32));
}

inline double GetLEDouble(const unsigned char* p) {
    const uint64_t u = static_cast<uint64_t>(GetLE32(p)) | (static_cast<uint64_t>(GetLE32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}
