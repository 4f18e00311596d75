#include "common/ring_buffer_multi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RingBufferMulti, NewRingHasFourByteElementsAndNoFrames) {
    CRingBufferMulti r;
    EXPECT_EQ(r.m_pFrames, nullptr);
    EXPECT_EQ(r.m_nElementSize, 4);
    EXPECT_EQ(r.m_nChannels, 0);
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(RingBufferMulti, TwoChannelFramesComeBackAsPairsInOrder) {
    CRingBufferMulti r;
    EXPECT_EQ(r.Allocate(4, 2), 4);
    EXPECT_EQ(r.m_nElementSize, 8);
    EXPECT_EQ(r.m_nOwnedSize, 4);
    const float in[6] = {1, -1, 2, -2, 3, -3};
    r.Write(in, 3);
    EXPECT_EQ(r.m_nStored, 24);
    EXPECT_EQ(r.GetCount(), 3);
    EXPECT_EQ(r.m_nWritePos, 3);
    float out[6] = {};
    r.Read(out, 3);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], in[i]) << i;
    EXPECT_EQ(r.GetCount(), 0);

    // Across the wrap point the pairs stay together.
    const float more[6] = {4, -4, 5, -5, 6, -6};
    r.Write(more, 3);
    EXPECT_EQ(r.m_nWritePos, 2);
    r.Read(out, 3);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], more[i]) << i;
}

TEST(RingBufferMulti, SetReadBehindReturnsTheNewestFramesInOrder) {
    CRingBufferMulti r;
    r.AllocateMono(5);
    std::vector<float> in(7);
    for (int i = 0; i < 7; i++)
        in[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    r.Write(in.data(), 7); // overwrites 1 and 2; write position 2

    r.SetReadBehind(0);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.m_nReadPos, r.m_nWritePos);

    r.SetReadBehind(3);
    EXPECT_EQ(r.GetCount(), 3);
    float out[3] = {};
    r.Read(out, 3);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(r.GetCount(), 0);

    r.SetReadBehind(5);
    float all[5] = {};
    r.Read(all, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(all[i], 3 + i) << i;

    const int before = r.m_nReadPos;
    r.SetReadBehind(-1);
    EXPECT_EQ(r.m_nReadPos, before);
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(RingBufferMulti, OverwriteLeavesReadPositionAndCountsTheOverrun) {
    CRingBufferMulti r;
    r.AllocateMono(4);
    const float in[6] = {1, 2, 3, 4, 5, 6};
    r.Write(in, 6);
    EXPECT_EQ(r.m_nWritePos, 2);
    EXPECT_EQ(r.m_nReadPos, 0);
    EXPECT_EQ(r.m_nFillCount, 4);
    EXPECT_EQ(r.GetCount(), 6);
    EXPECT_EQ(r.m_pFrames[0], 5);
    EXPECT_EQ(r.m_pFrames[1], 6);
    EXPECT_EQ(r.m_pFrames[2], 3);
}

TEST(RingBufferMulti, AttachedFramesAreOneChannelAndStayWithTheOwner) {
    std::vector<float> storage(8, 0.0f);
    {
        CRingBufferMulti r;
        r.Allocate(16, 3);
        r.AttachFrames(storage.data(), 8);
        EXPECT_EQ(r.m_nChannels, 1);
        EXPECT_EQ(r.m_nElementSize, 4);
        EXPECT_EQ(r.m_nOwnedSize, -1);
        EXPECT_EQ(r.m_nCapacity, 8);
        const float in[2] = {1.5f, 2.5f};
        r.Write(in, 2);
        EXPECT_EQ(r.GetCount(), 2);
        r.FreeFrames();
        EXPECT_EQ(r.m_pFrames, storage.data());
    }
    EXPECT_EQ(storage[1], 2.5f);
}

TEST(RingBufferMulti, FreedOrEmptyRingIgnoresWrites) {
    const float in[4] = {1, 2, 3, 4};
    CRingBufferMulti empty;
    empty.Write(in, 4);
    EXPECT_EQ(empty.GetCount(), 0);

    CRingBufferMulti freed;
    freed.AllocateMono(8);
    freed.FreeFrames();
    EXPECT_EQ(freed.m_pFrames, nullptr);
    freed.Write(in, 4);
    float out[4];
    freed.Read(out, 4);
    EXPECT_EQ(freed.GetCount(), 0);
    EXPECT_EQ(freed.m_nWritePos, 0);
}

TEST(RingBufferMulti, AllocatingAgainReplacesAndResets) {
    CRingBufferMulti r;
    r.Allocate(4, 1);
    const float in[3] = {1, 2, 3};
    r.Write(in, 3);
    r.Allocate(6, 2);
    EXPECT_EQ(r.m_nCapacity, 6);
    EXPECT_EQ(r.m_nChannels, 2);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.m_nWritePos, 0);
}

} // namespace

#include "platform/framework/exceptions.h"

namespace {

TEST(RingBufferMulti, ImpossibleSizeRaisesTheMemoryExceptionAndKeepsTheRing) {
    CRingBufferMulti r;
    r.AllocateMono(4);
    const float in[2] = {1, 2};
    r.Write(in, 2);
    bool thrown = false;
    try {
        r.Allocate(0x7FFFFFFF, 64);
    } catch (CMemoryException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(r.m_nCapacity, 4);
    EXPECT_EQ(r.GetCount(), 2);
}

} // namespace
