#include "common/ring_buffer_interleaved.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Source and destination buffers hold each channel in a block of `stride` samples.
constexpr int kChannels = 3;
constexpr int kStride = 16;

std::vector<float> Blocks(int frames, float first) {
    std::vector<float> v(kChannels * kStride, 0.0f);
    for (int c = 0; c < kChannels; c++)
        for (int i = 0; i < frames; i++)
            v[static_cast<size_t>(c * kStride + i)] = first + 100.0f * c + i;
    return v;
}

TEST(RingBufferInterleaved, WriteAndReadKeepChannelsApart) {
    CRingBufferInterleaved r;
    r.Setup(nullptr, 8, 4, kChannels, kStride, kStride);
    EXPECT_EQ(r.m_nSegmentSize, 32);
    EXPECT_EQ(r.m_nStorageSize, 8 * 4 * kChannels);
    EXPECT_EQ(r.m_nSourceStride, kStride * 4);
    EXPECT_EQ(r.GetFree(), 8);

    auto in = Blocks(5, 1.0f);
    r.Write(in.data(), 5);
    EXPECT_EQ(r.GetCount(), 5);
    EXPECT_EQ(r.m_nFrameWritePos, 5);
    EXPECT_EQ(r.GetFree(), 3);

    std::vector<float> out(kChannels * kStride, -1.0f);
    r.ReadChannels(out.data(), 3);
    for (int c = 0; c < kChannels; c++)
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(out[static_cast<size_t>(c * kStride + i)], 1.0f + 100.0f * c + i) << c << "," << i;
    EXPECT_EQ(out[3], -1.0f);
    EXPECT_EQ(r.m_nFrameReadPos, 3);
    EXPECT_EQ(r.GetCount(), 2);

    // Wrapping within each segment.
    auto more = Blocks(6, 50.0f);
    r.Write(more.data(), 6);
    EXPECT_EQ(r.m_nFrameWritePos, 3);
    EXPECT_EQ(r.GetCount(), 8);
    r.ReadChannels(out.data(), 8);
    for (int c = 0; c < kChannels; c++) {
        EXPECT_EQ(out[static_cast<size_t>(c * kStride + 0)], 4.0f + 100.0f * c);
        EXPECT_EQ(out[static_cast<size_t>(c * kStride + 1)], 5.0f + 100.0f * c);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(out[static_cast<size_t>(c * kStride + 2 + i)], 50.0f + 100.0f * c + i) << c << "," << i;
    }
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.m_nFrameReadPos, 3);
    r.Free();
}

TEST(RingBufferInterleaved, ReadThenAddSumsTheNewestFramesTwice) {
    CRingBufferInterleaved r;
    r.Setup(nullptr, 8, 4, kChannels, kStride, kStride);
    auto in = Blocks(7, 1.0f);
    r.Write(in.data(), 7);
    auto in2 = Blocks(3, 20.0f);
    r.Write(in2.data(), 3); // frames 1..7 then 20..22; write position 2

    std::vector<float> out(kChannels * kStride, 0.0f);
    r.SetReadBehind(4);
    EXPECT_EQ(r.m_nFrameReadPos, 6);
    r.ReadChannels(out.data(), 4);
    r.SetReadBehind(4);
    r.AddChannels(out.data(), 4);
    EXPECT_EQ(r.m_nFrameReadPos, 6);
    EXPECT_EQ(r.GetCount(), 0);
    for (int c = 0; c < kChannels; c++) {
        const float newest[4] = {7.0f, 20.0f, 21.0f, 22.0f};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(out[static_cast<size_t>(c * kStride + i)], 2.0f * (newest[i] + 100.0f * c))
                << c << "," << i;
    }
    r.Free();
}

TEST(RingBufferInterleaved, OverrunMakesFreeNegative) {
    CRingBufferInterleaved r;
    r.Setup(nullptr, 4, 4, 1, kStride, kStride);
    std::vector<float> in(kStride, 1.0f);
    r.Write(in.data(), 3);
    r.Write(in.data(), 3);
    EXPECT_EQ(r.GetCount(), 6);
    EXPECT_EQ(r.GetFree(), -2);
    EXPECT_EQ(r.m_nFrameWritePos, 2);
    EXPECT_EQ(r.m_nFrameReadPos, 0);
    r.Free();
}

TEST(RingBufferInterleaved, OutsideStorageIsUsedAndNotFreed) {
    std::vector<unsigned char> storage(2 * 4 * 4, 0);
    CRingBufferInterleaved r;
    r.Setup(storage.data(), 4, 4, 2, kStride, kStride);
    EXPECT_EQ(r.m_nStorageSize, 0);
    EXPECT_EQ(r.m_pStorage, storage.data());
    std::vector<float> in(2 * kStride, 0.0f);
    in[0] = 1.5f;
    in[kStride] = 2.5f;
    r.Write(in.data(), 1);
    float seg1;
    std::memcpy(&seg1, storage.data() + 16, 4);
    EXPECT_EQ(seg1, 2.5f);
    r.Free();
    EXPECT_EQ(r.m_pStorage, nullptr);
    EXPECT_EQ(r.GetCount(), 0);
}

TEST(RingBufferInterleaved, SetupAgainReplacesOwnStorage) {
    CRingBufferInterleaved r;
    r.Setup(nullptr, 4, 4, 2, kStride, kStride);
    std::vector<float> in(2 * kStride, 1.0f);
    r.Write(in.data(), 3);
    r.Setup(nullptr, 16, 2, 3, 8, 4);
    EXPECT_EQ(r.m_nStorageSize, 16 * 2 * 3);
    EXPECT_EQ(r.m_nElementSize, 2);
    EXPECT_EQ(r.m_nDestinationStride, 8);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.m_nFrameWritePos, 0);
    EXPECT_EQ(r.m_nCapacity, 32);
    // Leak checking covers the storage of the first set-up and the destructor covers the second.
}

TEST(RingBufferInterleaved, EmptyOrFreedRingAndEmptyTransfersChangeNothing) {
    std::vector<float> buf(kChannels * kStride, 1.0f);
    CRingBufferInterleaved none;
    none.Write(buf.data(), 4);
    none.ReadChannels(buf.data(), 4);
    none.AddChannels(buf.data(), 4);
    EXPECT_EQ(none.GetCount(), 0);

    CRingBufferInterleaved r;
    r.Setup(nullptr, 8, 4, kChannels, kStride, kStride);
    r.Write(buf.data(), 0);
    r.Write(buf.data(), -3);
    r.ReadChannels(buf.data(), -1);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.m_nFrameWritePos, 0);
    r.Free();
    r.Write(buf.data(), 4);
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(buf[0], 1.0f);
}

} // namespace

TEST(RingBufferInterleaved, EachChannelReadIsHandedOverInOrderAfterItsCopy) {
    CRingBufferInterleaved r;
    r.Setup(nullptr, 8, 4, kChannels, kStride, kStride);
    auto first = Blocks(6, 1.0f), second = Blocks(5, 50.0f);
    r.Write(first.data(), 6);
    std::vector<float> out(kChannels * kStride, -1.0f), copy(kChannels * 4, -1.0f);
    r.ReadChannels(out.data(), 6);
    r.Write(second.data(), 5); // wraps within each segment
    std::vector<int> order;
    r.ReadChannelsAndCopy(out.data(), 5, copy.data(), 4, 4, kChannels, [&](int c, const void* samples) {
        order.push_back(c);
        const float* x = static_cast<const float*>(samples);
        EXPECT_EQ(x, out.data() + c * kStride);
        // The channel is read and copied when it is handed over, the next one not yet.
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(x[i], 50.0f + 100.0f * c + i) << c << "," << i;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(copy[static_cast<size_t>(c * 4 + i)], 50.0f + 100.0f * c + i) << c << "," << i;
        if (c + 1 < kChannels) {
            EXPECT_EQ(out[static_cast<size_t>((c + 1) * kStride)], 1.0f + 100.0f * (c + 1));
        }
    });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.GetCount(), 0);
    r.Free();
}

// A read that lies in one piece of each segment hands over the ring's own samples and leaves the
// destination to the taker; one that wraps round the segment's end is put together in the destination
// first. Either way the frames are those written and the read position moves on.
TEST(RingBufferInterleaved, ReadWithHandsOverTheSamplesOrTheirWrappedCopy) {
    struct Case {
        int skip, frames;
        bool inRing;
    };
    for (const Case& k : {Case{0, 5, true}, Case{3, 5, true}, Case{6, 5, false}}) {
        CRingBufferInterleaved r;
        r.Setup(nullptr, 8, 4, kChannels, kStride, kStride);
        std::vector<float> out(kChannels * kStride, -1.0f);
        auto skipped = Blocks(k.skip, 1.0f), block = Blocks(k.frames, 50.0f);
        r.Write(skipped.data(), k.skip);
        r.ReadChannels(out.data(), k.skip);
        r.Write(block.data(), k.frames);
        std::fill(out.begin(), out.end(), -1.0f);
        std::vector<int> order;
        r.ReadChannelsWith(out.data(), k.frames, [&](int c, const void* samples, void* to) {
            order.push_back(c);
            const float* x = static_cast<const float*>(samples);
            EXPECT_EQ(to, out.data() + c * kStride);
            const bool inRing = x != to;
            EXPECT_EQ(inRing, k.inRing) << k.skip;
            for (int i = 0; i < k.frames; i++) {
                EXPECT_EQ(x[i], 50.0f + 100.0f * c + i) << k.skip << " " << c << "," << i;
                EXPECT_EQ(out[static_cast<size_t>(c * kStride + i)], inRing ? -1.0f : x[i]);
            }
        });
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(r.GetCount(), 0);
        EXPECT_EQ(r.m_nFrameReadPos, (k.skip + k.frames) % 8);
    }
}
