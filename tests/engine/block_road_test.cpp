#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/sample_areas.h"
#include "engine/sound_in.h"
#include "tests/support/config_home_test.h"

namespace {

// A small engine with the chain's own changes switched off, so that the mapped samples arrive as they
// were sent.
class BlockRoadTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        e.m_nSampleRate = 8000;
        e.fft_size = 64;
        e.m_bDCBlock = 0;
        e.m_nTriggerMode = 0;
    }
    void Prepare(int channels) {
        e.m_nChannels = channels;
        e.PrepareBlockPath();
        e.m_bWorkIdle = 1;
    }
    static float* Channel(int c) {
        return GetChannelInputArea() + static_cast<long long>(c) * kChannelStride;
    }
    // Every block in the ring, channel c of block b at [b][c * ibs + j].
    std::vector<std::vector<float>> Blocks() {
        std::vector<std::vector<float>> blocks;
        const int n = e.input_buf_size;
        while (e.m_InputRing.GetCount() >= n) {
            std::vector<float> block(static_cast<size_t>(n) * e.m_nChannels);
            e.m_InputRing.ReadChannels(block.data(), n);
            blocks.push_back(block);
        }
        return blocks;
    }
    // One channel of ramp values: sample j holds start + j.
    static std::vector<float> Ramp(int frames, float start) {
        std::vector<float> v(frames);
        for (int j = 0; j < frames; ++j)
            v[j] = start + j;
        return v;
    }

    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
};

} // namespace

TEST_F(BlockRoadTest, RightChannelOfAStereoStreamIntoAMonoEngine) {
    Prepare(1);
    e.m_nChannelMode = CHANNEL_RIGHT;
    e.m_nDeviceChannels = 2;
    std::vector<float> stereo(64 * 2);
    for (int j = 0; j < 64; ++j) {
        stereo[2 * j] = -0.25f;
        stereo[2 * j + 1] = j / 100.0f;
    }
    e.ComputeSamplesFloat(stereo.data(), 64);
    for (int j = 0; j < 64; ++j)
        ASSERT_EQ(Channel(0)[j], j / 100.0f) << j;
}

TEST_F(BlockRoadTest, SixteenBitMappingTwoDeviceChannelsAndExchange) {
    Prepare(1);
    e.m_nChannelMode = CHANNEL_TWO_DEVICE;
    e.m_nDeviceChannels = 2;
    e.m_NbMaxSamples = 32;
    std::vector<short> stereo(64);
    for (int j = 0; j < 32; ++j) {
        stereo[2 * j] = 1000;
        stereo[2 * j + 1] = -2000;
    }
    Channel(2)[0] = 0.75f;
    e.ComputeSamples(stereo.data());
    const float step = 0.005f / 32768.0f;
    for (int j = 0; j < 32; ++j) {
        EXPECT_NEAR(Channel(0)[j], 1000 / 32768.0f, step);
        EXPECT_NEAR(Channel(1)[j], -2000 / 32768.0f, step);
    }
    EXPECT_EQ(Channel(2)[0], 0.75f); // exactly two channels filled
    EXPECT_NEAR(e.m_dPowerSum[1], 32 * std::pow(2000 / 32768.0, 2), 1e-9);
    EXPECT_EQ(e.m_dPowerSumCopy[1], e.m_dPowerSum[1]);

    e.m_nChannels = 2;
    e.m_nChannelMode = CHANNEL_DUAL;
    e.m_bExchangeRL = 1;
    e.ComputeSamples(stereo.data());
    EXPECT_NEAR(Channel(0)[5], -2000 / 32768.0f, step);
    EXPECT_NEAR(Channel(1)[5], 1000 / 32768.0f, step);

    std::vector<float> floats = {0.1f, 0.2f, 0.1f, 0.2f};
    e.ComputeSamplesFloat(floats.data(), 2);
    EXPECT_EQ(Channel(0)[1], 0.2f);
    EXPECT_EQ(Channel(1)[1], 0.1f);
}

TEST_F(BlockRoadTest, SixteenBitSilenceIsDitheredWithinAFractionOfAStep) {
    Prepare(1);
    e.m_nChannelMode = CHANNEL_MONO;
    e.m_nDeviceChannels = 1;
    e.m_NbMaxSamples = 1024;
    std::vector<short> silence(1024, 0);
    e.ComputeSamples(silence.data());
    int nonZero = 0;
    for (int j = 0; j < 1024; ++j) {
        ASSERT_LE(std::fabs(Channel(0)[j]), 0.005f / 32768.0f * 1.0001f);
        nonZero += Channel(0)[j] != 0.0f;
    }
    EXPECT_GT(nonZero, 1000);
}

TEST_F(BlockRoadTest, FloatSamplesBeyondTheDeviceOrNotFiniteAreSilent) {
    Prepare(2);
    e.m_nChannelMode = CHANNEL_DUAL;
    e.m_nDeviceChannels = 2;
    e.m_ChannelSettings.get(1).inputChannel = 5;
    Channel(1)[3] = 9.0f;
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in = {std::nanf(""), 0.5f, inf, 0.5f, -inf, 0.5f, 0.3f, 0.5f};
    e.ComputeSamplesFloat(in.data(), 4);
    EXPECT_EQ(Channel(0)[0], 0.0f);
    EXPECT_EQ(Channel(0)[1], 0.0f);
    EXPECT_EQ(Channel(0)[2], 0.0f);
    EXPECT_EQ(Channel(0)[3], 0.3f);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Channel(1)[j], 0.0f);
}

TEST_F(BlockRoadTest, LongFloatBlocksAreTakenInPiecesThatFitTheChannelArea) {
    Prepare(1);
    e.m_nChannelMode = CHANNEL_MONO;
    e.m_nDeviceChannels = 1;
    std::vector<float> in(kChannelStride + 100, 0.25f);
    in.back() = 0.5f;
    e.ComputeSamplesFloat(in.data(), static_cast<int>(in.size()));
    EXPECT_EQ(e.m_NbMaxSamples, 100);
    EXPECT_EQ(Channel(0)[99], 0.5f);
    EXPECT_EQ(e.m_nTotalSamples, static_cast<long long>(in.size()));
}

TEST_F(BlockRoadTest, ContinuousAndDiscontinuousSampling) {
    Prepare(1);
    e.m_nChannelMode = CHANNEL_MONO;
    e.m_nDeviceChannels = 1;
    std::vector<float> in = Ramp(150, 0.0f);
    e.ComputeSamplesFloat(in.data(), 150);
    EXPECT_EQ(e.m_nBlocksSignalled, 2);
    EXPECT_EQ(e.m_FFT_buf_ptr, 22);

    e.PrepareBlockPath();
    e.m_bContinuousSampling = 0;
    e.ComputeSamplesFloat(in.data(), 150);
    e.ComputeSamplesFloat(in.data(), 150);
    EXPECT_EQ(e.m_nBlocksSignalled, 2); // one per callback, the rest dropped
    EXPECT_EQ(e.m_FFT_buf_ptr, 0);
    const auto blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1][0], 0.0f);
    EXPECT_EQ(blocks[1][63], 63.0f);
}

TEST_F(BlockRoadTest, BusyWorkThreadCountsDroppedBlocks) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.m_bWorkIdle = 0;
    std::vector<float> in(128, 0.0f);
    e.ComputeSamplesFloat(in.data(), 128);
    EXPECT_EQ(e.m_nBlocksSignalled, 0);
    EXPECT_EQ(e.m_nDroppedBlocks, 2);
    EXPECT_EQ(Blocks().size(), 2u); // the blocks stay in the ring
}

TEST_F(BlockRoadTest, SlopeTriggerFiresOnlyOnAFastRise) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.SetMeasureMode(MEASURE_SCOPE);
    e.m_nTriggerMode = 2;
    e.m_nTriggerSlope = 0; // rising
    e.m_dTriggerLevel = 0.5;
    e.m_nTriggerOffset = -64;
    e.UpdateLevelReference();

    // Armed below the level; samples at the level neither arm nor fire. A rise that reaches above the
    // level 7 samples after arming finds the trigger waiting again.
    std::vector<float> slow(40, 1.0f);
    slow[0] = 0.4f;
    for (int j = 1; j < 8; ++j)
        slow[j] = 0.5f;
    e.ComputeSamplesFloat(slow.data(), 40);
    EXPECT_EQ(e.m_nTriggerState.load(), 0);
    std::vector<float> fast(40, 1.0f);
    fast[0] = 0.4f;
    for (int j = 1; j < 5; ++j)
        fast[j] = 0.5f;
    e.ComputeSamplesFloat(fast.data(), 40);
    EXPECT_EQ(e.m_nTriggerState.load(), 3);
}

TEST_F(BlockRoadTest, RmsTriggerWithNegativePolarityFiresWhenTheLevelFalls) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.m_bTriggerScopeOnly = 0;
    e.m_nTriggerMode = 3;
    e.m_nTriggerBelow = 1;
    e.m_dTriggerLevel = 0.1;
    e.m_dTriggerRMSWeight = 0.5;
    e.UpdateLevelReference();
    std::vector<float> loud(32, 1.0f);
    e.ComputeSamplesFloat(loud.data(), 32);
    EXPECT_EQ(e.m_nTriggerState.load(), 0);
    std::vector<float> quiet(32, 0.0f);
    e.ComputeSamplesFloat(quiet.data(), 32);
    EXPECT_EQ(e.m_nTriggerState.load(), 3);
}

TEST_F(BlockRoadTest, SingleTriggerFinishesAfterTheAveragingCount) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.m_bTriggerScopeOnly = 0;
    e.m_nTriggerMode = 1;
    e.m_nTriggerRepeat = 0;
    e.m_nAverage = 2;
    e.m_dTriggerLevel = 0.5;
    e.m_nTriggerOffset = -64;
    e.UpdateLevelReference();
    std::vector<float> in(400, 1.0f);
    e.ComputeSamplesFloat(in.data(), 400);
    EXPECT_EQ(e.m_nBlocksSignalled, 2);
    EXPECT_EQ(e.m_nTriggerState.load(), 4);
    e.ComputeSamplesFloat(in.data(), 400);
    EXPECT_EQ(e.m_nBlocksSignalled, 2);
}

TEST_F(BlockRoadTest, TriggerOffsetPlacesTheBlock) {
    // Trigger at ramp value 100 (index 99): the block starts input_buf_size + D samples before it, so
    // D = 0 ends just before the trigger sample and D = -64 starts with it.
    for (const int D : {0, -64, -16, -48, 16}) {
        const float first = 100.0f - (64 + D);
        SCOPED_TRACE(D);
        Prepare(1);
        e.m_nDeviceChannels = 1;
        e.m_bTriggerScopeOnly = 0;
        e.m_nTriggerMode = 1;
        e.m_dTriggerLevel = 99.5;
        e.m_nTriggerRepeat = 0; // a second firing would reset the counts
        e.m_nTriggerOffset = D;
        e.m_bWorkIdle = 1;
        e.UpdateLevelReference();
        std::vector<float> ramp = Ramp(400, 1.0f);
        long long signalled = 0;
        std::vector<float> block(64);
        // Fed in short callbacks: the block is handed over only when all of it is in the ring.
        for (int p = 0; p < 400 && signalled == 0; p += 8) {
            e.ComputeSamplesFloat(ramp.data() + p, 8);
            signalled = e.m_nBlocksSignalled;
            if (signalled) {
                ASSERT_GE(p + 8, static_cast<int>(first) - 1 + 64);
            }
        }
        ASSERT_EQ(signalled, 1);
        e.m_InputRing.ReadChannels(block.data(), 64);
        EXPECT_EQ(block[0], first);
        EXPECT_EQ(block[63], first + 63.0f);
    }
}

TEST_F(BlockRoadTest, AFinishedCaptureHandsOverTheBlockAheadOfTheTriggerAndNothingWrittenAfterIt) {
    // One shot at ramp value 100 (index 99): the work thread gets the block that ends D samples before
    // the trigger sample and the one that starts there, however long the input runs on afterwards.
    for (const int D : {0, 16, 31}) {
        SCOPED_TRACE(D);
        Prepare(1);
        e.m_nDeviceChannels = 1;
        e.m_bTriggerScopeOnly = 0;
        e.m_nTriggerMode = 1;
        e.m_dTriggerLevel = 99.5;
        e.m_nTriggerRepeat = 0;
        e.m_nAverage = 1;
        e.m_nTriggerOffset = D;
        e.UpdateLevelReference();
        std::vector<float> ramp = Ramp(1200, 1.0f);
        for (int p = 0; p < 1200; p += 8)
            e.ComputeSamplesFloat(ramp.data() + p, 8);
        EXPECT_EQ(e.m_nTriggerState.load(), 4);
        EXPECT_EQ(e.m_nBlocksSignalled, 1);
        EXPECT_GE(e.m_InputRing.GetCount(), 3 * 64); // the ring was written on
        ASSERT_EQ(e.GetHandedOverBlocks(), 2);
        std::vector<float> block(64);
        e.m_InputRing.ReadChannels(block.data(), 64);
        EXPECT_EQ(block[0], 100.0f - 64 - D);
        e.m_InputRing.ReadChannels(block.data(), 64);
        EXPECT_EQ(block[0], 100.0f - D);
        EXPECT_EQ(block[63], 100.0f - D + 63);
        EXPECT_EQ(e.GetHandedOverBlocks(), 0);
    }
}

TEST_F(BlockRoadTest, AWaitingTriggerHandsNothingOverAndWithoutATriggerEveryWholeBlockIs) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.m_bTriggerScopeOnly = 0;
    e.m_nTriggerMode = 1;
    e.m_dTriggerLevel = 1e6;
    e.UpdateLevelReference();
    std::vector<float> ramp = Ramp(400, 1.0f);
    e.ComputeSamplesFloat(ramp.data(), 400);
    EXPECT_EQ(e.m_nTriggerState.load(), 0);
    EXPECT_GE(e.m_InputRing.GetCount(), 64);
    EXPECT_EQ(e.GetHandedOverBlocks(), 0);

    Prepare(1);
    e.m_nTriggerMode = 0;
    e.ComputeSamplesFloat(ramp.data(), 150);
    EXPECT_EQ(e.GetHandedOverBlocks(), 2);
}

TEST_F(BlockRoadTest, OverrunKeepsTheReaderOnWholeBlocks) {
    Prepare(1);
    e.m_nDeviceChannels = 1;
    e.m_bWorkIdle = 0;
    const int capacity = e.m_InputRing.m_nFramesPerChannel;
    std::vector<float> in = Ramp(capacity + 100, 0.0f);
    e.ComputeSamplesFloat(in.data(), capacity + 100);
    EXPECT_LE(e.m_InputRing.GetCount(), capacity);
    EXPECT_EQ((e.m_InputRing.GetCount() - e.m_FFT_buf_ptr) % 64, 0);
    EXPECT_GT(e.m_nLostSamples, 0);
    std::vector<float> block(64);
    e.m_InputRing.ReadChannels(block.data(), 64);
    EXPECT_EQ(static_cast<long long>(block[0]) % 64, 0);
}

TEST_F(BlockRoadTest, ChainLeavesInactiveChannelsAndZeroGainAlone) {
    Prepare(2);
    e.m_bDCBlock = 1;
    e.m_ChannelSettings.get(1).active = 0;
    e.m_ChannelSettings.get(0).scaleDb = 1e-10;
    std::vector<float> block(kChannelStride + 16);
    for (int j = 0; j < 16; ++j)
        block[kChannelStride + j] = 0.125f * j;
    std::vector<float> before = block;
    e.m_dDCy[0] = 0.25;
    e.m_bDCBlock = 0;
    block[0] = 0.3f;
    block[1] = -0.7f;
    e.ProcessBlock(block.data(), kChannelStride, 16, 2);
    EXPECT_EQ(block[0], 0.3f); // within 1e-9 dB: bit-identical
    EXPECT_EQ(block[1], -0.7f);
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(block[kChannelStride + j], before[kChannelStride + j]);
}

TEST_F(BlockRoadTest, DCFilterStartsFromItsStateAndDecaysWithTheFixedPole) {
    Prepare(1);
    e.m_bDCBlock = 1;
    e.m_dDCy[0] = 0.25;
    e.m_dDCx[0] = 0.0;
    std::vector<float> step(64, 1.0f);
    e.ProcessBlock(step.data(), kChannelStride, 64, 1);
    EXPECT_EQ(step[0], 0.25f);
    // y1 = p * 0.25 + g * 1, then every later output is the pole times the one before.
    const double p = 0.9997150888764174;
    EXPECT_NEAR(step[1], p * 0.25 + 0.9998575444382087, 1e-6);
    for (int j = 2; j < 64; ++j)
        EXPECT_NEAR(step[j], step[j - 1] * p, 1e-6);
}
