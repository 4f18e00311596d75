#pragma once
// Little-endian packing of the binary file records (wave chunks, filter and polar records): values
// into bytes and back, independent of the machine's byte order.
#include <cstdint>
#include <cstring>

namespace le {

inline void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void put64(unsigned char* p, uint64_t v) {
    for (int i = 0; i < 8; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline uint16_t get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t get64(const unsigned char* p) {
    return static_cast<uint64_t>(get32(p)) | (static_cast<uint64_t>(get32(p + 4)) << 32);
}
inline void putDouble(unsigned char* p, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    put64(p, v);
}
inline double getDouble(const unsigned char* p) {
    uint64_t v = get64(p);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

} // namespace le
