#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_in_test_tone.h"
#include "platform/system/clock.h"
#include "tests/audio/capture_test_util.h"

namespace {

struct ToneCase {
    int rate, block, channels, bits, pauseMs;
};

class RecordingSink : public CAudioInputSink {
public:
    explicit RecordingSink(int bits) : m_bits(bits) {}
    void ComputeSamples(short* samples) override {
        ++shortBlocks;
        firstShort = samples[1];
    }
    void ComputeSamplesFloat(float* samples, int frames) override {
        ++floatBlocks;
        lastFrames = frames;
        firstFloat = samples[1];
    }
    void SetBlockLength(int frames) override { blockLengths.push_back(frames); }
    int GetBitsPerSample() const override { return m_bits; }
    int shortBlocks = 0, floatBlocks = 0, lastFrames = 0;
    short firstShort = 0;
    float firstFloat = 0;
    std::vector<int> blockLengths;

private:
    int m_bits;
};

} // namespace

TEST(AudioInTestTone, BlocksHoldTheSineInTheFormOfTheSampleWidth) {
    const ToneCase cases[] = {
        {48000, 1024, 1, 16, 21}, {48000, 1024, 2, 16, 21}, {44100, 4096, 2, 24, 92}, {8000, 256, 1, 32, 32}};
    const double pi = 3.14159265;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.bits << " bits");
        CAudioIn_TestTone tone;
        tone.m_SampleRate = c.rate;
        tone.m_BlockSize = c.block;
        tone.m_Channels = c.channels;
        tone.m_BitsPerSample = c.bits;
        ASSERT_EQ(tone.open(), 0);
        EXPECT_EQ(tone.m_PauseMs, c.pauseMs);
        tone.m_SampleCounter = 0;
        EXPECT_EQ(tone.fillBlock(), c.block * c.channels * c.bits / 8);
        for (int n = 0; n < c.block; ++n) {
            double v = std::sin(2 * pi * 1000.0 * n / c.rate);
            for (int ch = 0; ch < c.channels; ++ch) {
                if (c.bits == 16)
                    ASSERT_EQ(reinterpret_cast<short*>(tone.m_Samples)[n * c.channels + ch],
                              static_cast<short>(std::trunc(v * 32767)));
                else
                    ASSERT_EQ(reinterpret_cast<float*>(tone.m_Samples)[n * c.channels + ch],
                              static_cast<float>(v));
            }
        }
        EXPECT_EQ(tone.close(), 0);
    }
}

TEST(AudioInTestTone, ABlockBeyondTheSampleBufferIsRefused) {
    CAudioIn_TestTone tone;
    tone.m_BlockSize = 262144;
    tone.m_Channels = 2;
    tone.m_BitsPerSample = 16; // 1,048,576 bytes: fits
    EXPECT_EQ(tone.open(), 0);
    EXPECT_EQ(tone.close(), 0);
    tone.m_BitsPerSample = 32; // twice that
    EXPECT_EQ(tone.open(), -1);
    EXPECT_EQ(tone.m_Open.load(), 0);
}

TEST(AudioInTestTone, StopHaltsBetweenBlocksAndStartBeginsTheSineAgain) {
    CAudioIn_TestTone tone;
    BlockRecorder rec;
    tone.m_SampleRate = 48000;
    tone.m_BlockSize = 480; // 10 ms
    tone.m_Channels = 1;
    rec.attach(tone);
    ASSERT_EQ(tone.open(), 0);
    Sleep(50);
    EXPECT_EQ(rec.count(), 0u); // created suspended
    ASSERT_EQ(tone.start(), 0);
    ASSERT_TRUE(rec.waitFor(3, 3000));
    ASSERT_EQ(tone.stop(), 0);
    Sleep(50);
    size_t halted = rec.count();
    Sleep(100);
    EXPECT_EQ(rec.count(), halted);
    ASSERT_EQ(tone.start(), 0);
    ASSERT_TRUE(rec.waitFor(halted + 1, 3000));
    EXPECT_EQ(tone.close(), 0);
    for (const auto& b : rec.blocks)
        EXPECT_EQ(b.bytes, 960);
    // The first block after the restart starts at the counter 0 again: sample 1 is sin(2π/48) × 32767.
    short s1;
    std::memcpy(&s1, rec.blocks[halted].data.data() + 2, 2);
    EXPECT_EQ(s1, static_cast<short>(std::sin(2 * 3.14159265 * 1000 / 48000) * 32767));
}

TEST(AudioInTestTone, BlocksReachTheEngineAsShortsOrAsFloats) {
    CAudioIn_TestTone tone;
    tone.m_Channels = 2;
    tone.m_BitsPerSample = 24;
    tone.m_BlockSize = 100;
    tone.m_BlockAlign = 6;
    float data[200] = {0, 0.5f};
    RecordingSink wide(24);
    tone.m_pEngine = &wide;
    CAudioIn_TestTone::PassBlock(&tone, data, 600);
    EXPECT_EQ(wide.floatBlocks, 1);
    EXPECT_EQ(wide.lastFrames, 100);
    EXPECT_EQ(wide.firstFloat, 0.5f);
    short shorts[200] = {0, 77};
    RecordingSink narrow(16);
    tone.m_pEngine = &narrow;
    CAudioIn_TestTone::PassBlock(&tone, shorts, 400);
    EXPECT_EQ(narrow.shortBlocks, 1);
    EXPECT_EQ(narrow.firstShort, 77);
    EXPECT_EQ(narrow.floatBlocks, 0);
}
