// The sample packet's head and the bounds of its samples.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "remote/stream_packet.h"

TEST(StreamPacket, HeadHasTheMagicAndNothingElseSet) {
    CStreamPacket p;
    unsigned char bytes[CStreamPacket::kHeadBytes];
    std::memcpy(bytes, &p, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x46);
    EXPECT_EQ(bytes[1], 0x9F);
    EXPECT_EQ(bytes[2], 0x23);
    for (size_t i = 4; i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(offsetof(CStreamPacket, m_nFrames), 28u);
    EXPECT_EQ(offsetof(CStreamPacket, m_fCalibration_dB), 56u);
    EXPECT_EQ(offsetof(CStreamPacket, m_fBufferFill), 60u);
}

TEST(StreamPacket, SamplesMustLieInsideTheBytes) {
    struct Case {
        int32_t offset, frames;
        size_t count;
        bool ok;
        size_t at;
    };
    const Case cases[] = {
        {68, 1024, 68 + 4096, true, 68},  {70, 1024, 68 + 4096, true, 68}, // rounded down to 4
        {68, 1025, 68 + 4096, false, 0},  {-4, 1, 100, false, 0},
        {68, -1, 100, false, 0},          {0x7fffffff, 0x7fffffff, 100, false, 0},
        {68, 0, 68, true, 68},            {0, 17, 68, true, 0},
        {68, 0x40000000, 68 + 4096, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes(c.count, 0);
        CStreamPacket p;
        p.m_nDataOffset = c.offset;
        p.m_nFrames = c.frames;
        std::memcpy(bytes.data(), &p, sizeof p);
        size_t at = 0;
        int frames = -1;
        EXPECT_EQ(LocateStreamSamples(bytes.data(), bytes.size(), &at, &frames), c.ok) << c.offset << " " << c.frames;
        if (c.ok) {
            EXPECT_EQ(at, c.at);
            EXPECT_EQ(frames, c.frames);
        }
    }
    CStreamPacket p;
    EXPECT_FALSE(LocateStreamSamples(&p, 67, nullptr, nullptr)); // shorter than the head
    p.m_nMagic = 0x239F47;
    size_t at = 0;
    int frames = 0;
    EXPECT_FALSE(LocateStreamSamples(&p, sizeof p, &at, &frames));
}
