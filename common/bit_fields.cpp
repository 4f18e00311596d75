#include "common/bit_fields.h"

#include <cstdint>

namespace {

uint32_t FieldMask(int width) {
    if (width <= 0)
        return 0;
    if (width >= 32)
        return 0xFFFFFFFFu;
    return (1u << width) - 1u;
}

uint32_t BitMask(int bit) {
    return (bit >= 0 && bit < 32) ? (1u << bit) : 0u;
}

} // namespace

int GetBit(int value, int bit) {
    return (static_cast<uint32_t>(value) & BitMask(bit)) ? 1 : 0;
}

int GetBitU(unsigned value, int bit) {
    return (value & BitMask(bit)) ? 1 : 0;
}

int GetBits(int value, int shift, int width) {
    if (shift < 0)
        shift = 0;
    // Shifting by the word size or more repeats the sign into every bit.
    const int64_t shifted = shift >= 32 ? (value < 0 ? -1 : 0) : (static_cast<int64_t>(value) >> shift);
    return static_cast<int>(static_cast<uint32_t>(shifted) & FieldMask(width));
}

int* SetBit(int* value, int bit, int flag) {
    if (value)
        *value = WithBit(*value, bit, flag);
    return value;
}

void SetBits(int* value, int shift, int width, int field) {
    if (!value || shift < 0 || shift >= 32)
        return;
    const uint32_t mask = static_cast<uint32_t>(static_cast<uint64_t>(FieldMask(width)) << shift);
    const uint32_t bits = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<uint32_t>(field)) << shift);
    *value = static_cast<int>((static_cast<uint32_t>(*value) & ~mask) | (bits & mask));
}

int WithBit(int value, int bit, int flag) {
    const uint32_t mask = BitMask(bit);
    uint32_t v = static_cast<uint32_t>(value) & ~mask;
    if (flag & 1)
        v |= mask;
    return static_cast<int>(v);
}

BYTE WithBitByte(BYTE value, int bit, int flag) {
    if (bit < 0 || bit > 7)
        return value;
    return static_cast<BYTE>(WithBit(value, bit, flag) & 0xFF);
}
