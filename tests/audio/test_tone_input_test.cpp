// The generator loop-back input: blocks of the owner's two phasors, interleaved, from a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "audio/test_tone_input.h"
#include "dsp/phasor.h"

namespace {

std::atomic<int> g_blocks{0};
std::atomic<bool> g_otherThread{false};
std::thread::id g_testThread;

int32_t CountBlock(float*, int32_t) {
    ++g_blocks;
    if (std::this_thread::get_id() != g_testThread)
        g_otherThread = true;
    return 0;
}

CPhasor Phasor(double f) {
    CPhasor p;
    p.setFrequency(f, 48000.0);
    return p;
}

int BlocksAfter(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return g_blocks.load();
}

} // namespace

TEST(TestToneInput, OneChannelTakesOnlyTheFirstPhasor) {
    CPhasor first = Phasor(1000.0), second = Phasor(3000.0);
    CPhasor reference = first;
    const CPhasor secondBefore = second;
    CTestToneInput input;
    input.m_nBlockSize = 64;
    input.m_fSampleRate = 48000.0f;
    input.m_nChannels = 1;
    input.m_pPhasor[0] = &first;
    input.m_pPhasor[1] = &second;
    ASSERT_EQ(input.prepare(), 0);
    input.generateBlock();
    std::vector<float> expected(64);
    reference.generate(expected.data(), 64);
    EXPECT_EQ(input.m_buffer, expected);
    EXPECT_EQ(second.m_x, secondBefore.m_x);
    EXPECT_EQ(second.m_y, secondBefore.m_y);
    input.close();
}

TEST(TestToneInput, TwoChannelsInterleaveBothPhasors) {
    CPhasor first = Phasor(1000.0), second = Phasor(3000.0);
    CPhasor r0 = first, r1 = second;
    CTestToneInput input;
    input.m_nBlockSize = 128;
    input.m_nChannels = 2;
    input.m_pPhasor[0] = &first;
    input.m_pPhasor[1] = &second;
    ASSERT_EQ(input.startThread(), 0);
    for (int block = 0; block < 2; ++block) {
        input.generateBlock();
        std::vector<float> a(128), b(128);
        r0.generate(a.data(), 128);
        r1.generate(b.data(), 128);
        ASSERT_EQ(input.m_buffer.size(), 256u);
        for (int j = 0; j < 128; ++j) {
            EXPECT_EQ(input.m_buffer[2 * j], a[j]);
            EXPECT_EQ(input.m_buffer[2 * j + 1], b[j]);
        }
    }
    input.stopThread();
}

TEST(TestToneInput, PauseIsTheBlockDurationTruncated) {
    struct Case {
        int frames;
        float rate;
        DWORD ms;
    };
    for (const Case& c :
         {Case{1024, 44100.0f, 23}, Case{4096, 48000.0f, 85}, Case{48, 48000.0f, 1}, Case{32, 48000.0f, 0}}) {
        CTestToneInput input;
        input.m_nBlockSize = c.frames;
        input.m_fSampleRate = c.rate;
        EXPECT_EQ(input.blockPauseMs(), c.ms) << c.frames << " at " << c.rate;
    }
}

// A large block at a low rate lasts minutes; the stop returns without waiting for its end (it hung the
// engine's close for that long).
TEST(TestToneInput, AStopDoesNotWaitForALongBlock) {
    CPhasor tone = Phasor(1000.0);
    CTestToneInput input;
    input.m_nBlockSize = CTestToneInput::kBufferSamples / 2;
    input.m_fSampleRate = 8.0f;
    input.m_pPhasor[0] = &tone;
    ASSERT_GT(input.blockPauseMs(), 60000u);
    ASSERT_EQ(input.startThread(), 0);
    input.resume(); // the thread starts suspended
    while (input.m_nBlocks == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    input.stopThread(); // returns within a slice of the wait, or the test never ends
    EXPECT_EQ(input.m_nBlocks, 1);
}

TEST(TestToneInput, BlocksLargerThanTheBufferAreRefused) {
    CTestToneInput input;
    input.m_nChannels = 2;
    input.m_nBlockSize = CTestToneInput::kBufferSamples / 2 + 1;
    EXPECT_EQ(input.startThread(), -1);
    EXPECT_EQ(input.isRunning(), 0);
    input.m_nBlockSize = CTestToneInput::kBufferSamples / 2;
    EXPECT_EQ(input.startThread(), 0);
    input.stopThread();
    input.m_nBlockSize = 0;
    EXPECT_EQ(input.startThread(), -1);
}

TEST(TestToneInput, SuspendHaltsResumeContinuesStopEnds) {
    CPhasor first = Phasor(1000.0), second = Phasor(2000.0);
    g_testThread = std::this_thread::get_id();
    g_blocks = 0;
    CTestToneInput input;
    input.m_nBlockSize = 96; // 2 ms at 48 kHz
    input.m_fSampleRate = 48000.0f;
    input.m_pCallback = &CountBlock;
    input.m_pPhasor[0] = &first;
    input.m_pPhasor[1] = &second;
    ASSERT_EQ(input.startThread(), 0);
    EXPECT_EQ(BlocksAfter(30), 0); // created suspended
    input.resume();
    EXPECT_GT(BlocksAfter(100), 0);
    EXPECT_TRUE(g_otherThread);
    input.suspend();
    const int halted = BlocksAfter(30);
    EXPECT_EQ(BlocksAfter(60), halted);
    input.resume();
    EXPECT_GT(BlocksAfter(100), halted);
    input.stopThread();
    EXPECT_EQ(input.isRunning(), 0);
    const int ended = g_blocks.load();
    EXPECT_EQ(BlocksAfter(30), ended);
}
