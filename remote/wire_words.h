#pragma once
// Fields of the pipe and LAN packets: little-endian words at byte offsets, written and read byte by
// byte, so that no record layout or host order ever reaches the wire.
#include <cstddef>
#include <cstdint>
#include <cstring>

inline int32_t GetWireInt(const void* packet, size_t offset) {
    const auto* p = static_cast<const unsigned char*>(packet) + offset;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

inline void PutWireInt(void* packet, size_t offset, int32_t value) {
    auto* p = static_cast<unsigned char*>(packet) + offset;
    uint32_t v = static_cast<uint32_t>(value);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

inline float GetWireFloat(const void* packet, size_t offset) {
    uint32_t bits = static_cast<uint32_t>(GetWireInt(packet, offset));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutWireFloat(void* packet, size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutWireInt(packet, offset, static_cast<int32_t>(bits));
}

inline double GetWireDouble(const void* packet, size_t offset) {
    uint64_t bits = static_cast<uint32_t>(GetWireInt(packet, offset)) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(GetWireInt(packet, offset + 4))) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void PutWireDouble(void* packet, size_t offset, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutWireInt(packet, offset, static_cast<int32_t>(static_cast<uint32_t>(bits)));
    PutWireInt(packet, offset + 4, static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}
