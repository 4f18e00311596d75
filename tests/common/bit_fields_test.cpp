#include "common/bit_fields.h"

#include <gtest/gtest.h>

namespace {

TEST(BitFields, GetBitReadsSingleBits) {
    struct Case {
        int value, bit, expected;
    } cases[] = {
        {0x1, 0, 1},  {0x1, 1, 0},         {0x8, 3, 1}, {static_cast<int>(0x80000000u), 31, 1},
        {-1, 31, 1},  {0x7FFFFFFF, 31, 0}, {-1, 32, 0}, {-1, -1, 0},
        {-1, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBit(c.value, c.bit), c.expected) << c.value << " bit " << c.bit;
        EXPECT_EQ(GetBitU(static_cast<unsigned>(c.value), c.bit), c.expected) << c.value << " bit " << c.bit;
    }
}

TEST(BitFields, GetBitsMovesTheFieldDown) {
    struct Case {
        int value, shift, width, expected;
    } cases[] = {
        {0x2A6, 5, 4, 5},
        {0x2A6, 1, 3, 3},
        {0x2A6, 9, 4, 1},
        {0xFF, 0, 31, 0xFF},
        // The sign comes down from the top.
        {-1, 28, 8, 0xFF},
        {static_cast<int>(0x80000000u), 31, 4, 0xF},
        {-1, 40, 3, 7},
        {0x40000000, 40, 3, 0},
        {-1, 0, 32, -1},
        {0x2A6, 5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBits(c.value, c.shift, c.width), c.expected)
            << c.value << " shift " << c.shift << " width " << c.width;
}

TEST(BitFields, SetBitsReplacesOnlyTheField) {
    struct Case {
        int start, shift, width, field, expected;
    } cases[] = {
        {0, 5, 4, 0xF, 0x1E0},
        {0x2A6, 5, 4, 0, 0x206},
        {0, 1, 3, 0xFF, 0xE}, // only the low width bits of the field count
        {-1, 9, 4, 0, static_cast<int>(0xFFFFE1FFu)},
        {0, 28, 8, 0xFF, static_cast<int>(0xF0000000u)}, // bits above the word are dropped
        {0, 31, 1, 1, static_cast<int>(0x80000000u)},
        {0x1234, 32, 4, 0xF, 0x1234},
        {0x1234, -1, 4, 0xF, 0x1234},
        {0x1234, 0, 32, 0x5678, 0x5678},
    };
    for (const Case& c : cases) {
        int v = c.start;
        SetBits(&v, c.shift, c.width, c.field);
        EXPECT_EQ(v, c.expected) << c.start << " shift " << c.shift << " width " << c.width;
    }
    SetBits(nullptr, 1, 2, 3);
}

TEST(BitFields, SetBitUsesOnlyTheLowestBitOfTheFlag) {
    int v = 0xF;
    EXPECT_EQ(SetBit(&v, 3, 2), &v);
    EXPECT_EQ(v, 0x7);
    SetBit(&v, 31, 1);
    EXPECT_EQ(v, static_cast<int>(0x80000007u));
    SetBit(&v, 32, 1);
    SetBit(&v, -3, 1);
    EXPECT_EQ(v, static_cast<int>(0x80000007u));
    EXPECT_EQ(SetBit(nullptr, 1, 1), nullptr);
}

TEST(BitFields, WithBitCopiesAndChangesOneBit) {
    EXPECT_EQ(WithBit(0, 4, 1), 0x10);
    EXPECT_EQ(WithBit(0x10, 4, 0), 0);
    EXPECT_EQ(WithBit(0x10, 4, 3), 0x10);
    EXPECT_EQ(WithBit(0, 31, 1), static_cast<int>(0x80000000u));
    EXPECT_EQ(WithBitByte(0xFF, 7, 0), 0x7F);
    EXPECT_EQ(WithBitByte(0x00, 0, 1), 0x01);
    EXPECT_EQ(WithBitByte(0x00, 8, 1), 0x00);
}

} // namespace
