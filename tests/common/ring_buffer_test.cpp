#include "common/ring_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<unsigned char> Bytes(int first, int count) {
    std::vector<unsigned char> v(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        v[static_cast<size_t>(i)] = static_cast<unsigned char>(first + i);
    return v;
}

TEST(RingBuffer, NewRingIsEmptyAndOwnsNothing) {
    CRingBuffer r;
    EXPECT_EQ(r.m_pBuffer, nullptr);
    EXPECT_EQ(r.m_nCapacity, 0);
    EXPECT_EQ(r.m_nElementSize, 1);
    EXPECT_EQ(r.m_nOwnedSize, -1);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.GetFree(), 0);
}

TEST(RingBuffer, WriteReadWriteWrapsAroundTheEnd) {
    CRingBuffer r;
    r.Allocate(8);
    EXPECT_EQ(r.m_nOwnedSize, 8);
    auto first = Bytes(1, 6);
    r.Write(first.data(), 6);
    unsigned char out[4];
    r.Read(out, 4);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    auto second = Bytes(11, 5);
    r.Write(second.data(), 5);
    EXPECT_EQ(r.m_nWritePos, 3);
    EXPECT_EQ(r.m_nStored, 7);
    EXPECT_EQ(r.m_nFillCount, 8);
    EXPECT_EQ(r.GetCount(), 7);
    EXPECT_EQ(r.GetFree(), 1);
    // First in, first out across the wrap point.
    unsigned char rest[7];
    r.Read(rest, 7);
    const unsigned char expected[7] = {5, 6, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(rest[i], expected[i]) << i;
    EXPECT_EQ(r.m_nReadPos, 3);
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(RingBuffer, OverwriteKeepsTheNewestBytesAndLeavesTheReadPosition) {
    CRingBuffer r;
    r.Allocate(8);
    auto data = Bytes(1, 10);
    r.Write(data.data(), 10);
    EXPECT_EQ(r.m_nWritePos, 2);
    EXPECT_EQ(r.m_nFillCount, 8);
    EXPECT_EQ(r.m_nReadPos, 0);
    // The stored count runs past the capacity: the owner sees the overrun.
    EXPECT_EQ(r.m_nStored, 10);
    EXPECT_EQ(r.GetFree(), -2);
    EXPECT_EQ(r.m_pBuffer[0], 9);
    EXPECT_EQ(r.m_pBuffer[1], 10);
    for (int i = 2; i < 8; i++)
        EXPECT_EQ(r.m_pBuffer[i], i + 1);
}

TEST(RingBuffer, WritesAndReadsOfNothingChangeNothing) {
    CRingBuffer r;
    r.Allocate(8);
    auto data = Bytes(1, 3);
    r.Write(data.data(), 3);
    for (int n : {0, -1, -100}) {
        r.Write(data.data(), n);
        unsigned char out[1] = {0};
        r.Read(out, n);
        EXPECT_EQ(r.m_nWritePos, 3);
        EXPECT_EQ(r.m_nReadPos, 0);
        EXPECT_EQ(r.m_nStored, 3);
        EXPECT_EQ(r.m_nFillCount, 3);
    }
}

TEST(RingBuffer, RingWithoutCapacityOrAfterFreeIgnoresWritesAndReads) {
    CRingBuffer empty;
    unsigned char data[4] = {1, 2, 3, 4};
    empty.Write(data, 4);
    empty.Read(data, 4);
    EXPECT_EQ(empty.m_nStored, 0);
    EXPECT_EQ(empty.m_nWritePos, 0);

    CRingBuffer zero;
    zero.Allocate(0);
    zero.Write(data, 4);
    EXPECT_EQ(zero.m_nStored, 0);

    CRingBuffer freed;
    freed.Allocate(8);
    freed.Write(data, 2);
    freed.Free();
    EXPECT_EQ(freed.m_pBuffer, nullptr);
    EXPECT_EQ(freed.m_nCapacity, 8);
    freed.Write(data, 4);
    freed.Read(data, 4);
    EXPECT_EQ(freed.m_nStored, 2);
    EXPECT_EQ(freed.m_nWritePos, 2);
}

TEST(RingBuffer, AttachedBufferIsUsedButNeverFreed) {
    unsigned char storage[4] = {0, 0, 0, 0};
    {
        CRingBuffer r;
        r.Attach(storage, 4);
        EXPECT_EQ(r.m_nOwnedSize, -1);
        unsigned char data[3] = {7, 8, 9};
        r.Write(data, 3);
        r.Free();
        EXPECT_EQ(r.m_pBuffer, storage);
    }
    EXPECT_EQ(storage[0], 7);
    EXPECT_EQ(storage[2], 9);
}

TEST(RingBuffer, ResetKeepsTheDataAndClearsPositions) {
    CRingBuffer r;
    r.Allocate(4);
    unsigned char data[3] = {7, 8, 9};
    r.Write(data, 3);
    r.Reset();
    EXPECT_EQ(r.m_nWritePos, 0);
    EXPECT_EQ(r.m_nStored, 0);
    EXPECT_EQ(r.m_nFillCount, 0);
    EXPECT_EQ(r.m_pBuffer[1], 8);
}

TEST(RingBuffer, DelayLineReturnsWhatWasWrittenThatManyBytesEarlier) {
    CRingBuffer r;
    r.Allocate(10);
    unsigned char zeros[7] = {};
    r.Write(zeros, 7);
    int next = 1;
    int expectedNext = 1 - 7;
    for (int round = 0; round < 20; round++) {
        int k = 1 + round % 3;
        unsigned char in[3], out[3];
        for (int j = 0; j < k; j++)
            in[j] = static_cast<unsigned char>(next++);
        r.Write(in, k);
        r.Read(out, k);
        for (int j = 0; j < k; j++, expectedNext++)
            EXPECT_EQ(out[j], expectedNext > 0 ? expectedNext : 0);
    }
}

TEST(RingBuffer, WrapTakesNegativePositionsIntoTheRing) {
    CRingBuffer r;
    r.Allocate(8);
    EXPECT_EQ(r.Wrap(-1), 7);
    EXPECT_EQ(r.Wrap(-8), 0);
    EXPECT_EQ(r.Wrap(-9), 7);
    EXPECT_EQ(r.Wrap(8), 0);
    EXPECT_EQ(r.Wrap(13), 5);
}

TEST(RingBuffer, CopyBehindEndsJustBeforeTheEndPosition) {
    CRingBuffer r;
    r.Allocate(8);
    const unsigned char ring[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        int bytes, end;
        std::vector<unsigned char> expected;
    } cases[] = {
        {3, 5, {2, 3, 4}}, {5, 3, {6, 7, 0, 1, 2}},          {4, 0, {4, 5, 6, 7}},
        {2, 8, {6, 7}},    {8, 2, {2, 3, 4, 5, 6, 7, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out(c.expected.size(), 0xEE);
        r.CopyBehind(ring, out.data(), c.bytes, c.end);
        EXPECT_EQ(out, c.expected) << c.bytes << " before " << c.end;
    }
    EXPECT_EQ(r.m_nReadPos, 0);
    EXPECT_EQ(r.m_nStored, 0);
}

TEST(RingBuffer, AddBehindAddsFloatsAcrossTheWrap) {
    CRingBuffer r;
    r.Allocate(16); // four floats
    const float ring[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    float out[3] = {10.0f, 20.0f, 30.0f};
    r.AddBehind(ring, out, 12, 8); // floats 3, 0, 1
    EXPECT_FLOAT_EQ(out[0], 14.0f);
    EXPECT_FLOAT_EQ(out[1], 21.0f);
    EXPECT_FLOAT_EQ(out[2], 32.0f);
}

TEST(RingBuffer, StoredCountSaturatesInsteadOfOverflowing) {
    CRingBuffer r;
    r.Allocate(1 << 20);
    std::vector<unsigned char> block(1 << 20);
    for (int i = 0; i < 2100; i++)
        r.Write(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(r.m_nStored, 2147483647);
    EXPECT_EQ(r.m_nFillCount, 1 << 20);
}

} // namespace
