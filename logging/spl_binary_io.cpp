/*
 * Converts integers and floating-point values to and from little-endian bytes, so that the stored
 * form does not depend on the machine. The writers share one byte loop, and floating-point values
 * pass through it as their bit patterns. The two buffer converters copy directly on little-endian
 * builds and shift bytes elsewhere.
 */
#include "logging/spl_binary_io.h"

#include <cstring>

namespace {

// The lowest byte goes first: 0x01020304 is stored as 04 03 02 01. count may be at most 8, the
// size of the buffer. A null file or a short write gives false.
bool WriteBytes(FILE* file, uint64_t bits, int count) {
    unsigned char b[8];
    for (int i = 0; i < count; ++i)
        b[i] = static_cast<unsigned char>(bits >> (8 * i));
    return file && std::fwrite(b, 1, count, file) == static_cast<size_t>(count);
}

} // namespace

bool WriteInt32LE(FILE* file, int32_t value) {
    return WriteBytes(file, static_cast<uint32_t>(value), 4);
}

bool WriteInt64LE(FILE* file, int64_t value) {
    return WriteBytes(file, static_cast<uint64_t>(value), 8);
}

bool WriteDoubleLE(FILE* file, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    return WriteBytes(file, bits, 8);
}

bool WriteFloatLE(FILE* file, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return WriteBytes(file, bits, 4);
}

// On a short read the value keeps its previous content.
bool ReadInt32LE(FILE* file, int32_t& value) {
    unsigned char b[4];
    if (!file || std::fread(b, 1, 4, file) != 4)
        return false;
    // Each byte is widened to unsigned before the shift, as a byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                 static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

double DoubleFromLE(const unsigned char* bytes) {
    double v = 0.0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(&v, bytes, 8);
#else
    // Starts with the last byte, so that byte 0 ends up in the lowest bits.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | bytes[i];
    std::memcpy(&v, &bits, 8);
#endif
    return v;
}

void DoubleToLE(double value, unsigned char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(bytes, &value, 8);
#else
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
#endif
}
