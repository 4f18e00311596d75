#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/ring_buffer_multi.h"
#include "engine/engine_channel_analyser.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"
#include "tests/engine/engine_fakes.h"
#include "tests/support/config_home_test.h"

namespace {

class ChainTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        e.m_nSampleRate = 48000;
        e.m_bDCBlock = 0;
    }
    // Three channels of a 1 kHz-free test signal (an impulse train), stride kChannelStride.
    std::vector<float> Block(int frames) {
        std::vector<float> b(static_cast<size_t>(kChannelStride) * 3, 0.0f);
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < frames; j += 50)
                b[static_cast<size_t>(c) * kChannelStride + j] = 1.0f;
        return b;
    }
    // The level monitor of channel 0 fed from a level ring of its analyser, one value each interval.
    void StartLevelMonitor(double interval, long long length) {
        m_levels.AllocateMono(64);
        m_analyser.m_pLevelOutput = &m_levels;
        m_analyser.m_dLevelInterval = interval;
        e.m_pAnalyser[0] = &m_analyser;
        e.m_LevelMonitor.enable = 1;
        e.m_nLevelHistoryLength = length;
        e.AllocateLevelMonitors();
    }
    void TearDown() override {
        if (e.m_pAnalyser[0] == &m_analyser)
            e.m_pAnalyser[0] = nullptr;
        ConfigHomeTest::TearDown();
    }
    std::unique_ptr<CSoundIn> m_engine = std::make_unique<CSoundIn>();
    CSoundIn& e = *m_engine;
    FakeChannelAnalyser m_analyser;
    CRingBufferMulti m_levels;
};

} // namespace

TEST_F(ChainTest, DefaultChainPassesTheSamples) {
    std::vector<float> b = Block(1024);
    const std::vector<float> before = b;
    e.ProcessBlock(b.data(), kChannelStride, 1024, 3);
    EXPECT_EQ(b, before); // the 200 Hz - 4 kHz band-pass stays off
}

TEST_F(ChainTest, OctavePathChangesChannelsZeroAndOneOnly) {
    e.m_bOctaveFilter = 1;
    e.m_nOctaveTable = 4;
    std::vector<float> b = Block(1024);
    const std::vector<float> before = b;
    e.ProcessBlock(b.data(), kChannelStride, 1024, 3);
    auto changed = [&](int c) {
        for (int j = 0; j < 1024; ++j)
            if (b[static_cast<size_t>(c) * kChannelStride + j] !=
                before[static_cast<size_t>(c) * kChannelStride + j])
                return true;
        return false;
    };
    EXPECT_TRUE(changed(0));
    EXPECT_TRUE(changed(1));
    EXPECT_FALSE(changed(2));
}

TEST_F(ChainTest, OtherChannelsKeepTheirOwnFilterState) {
    e.m_bThirdOctaveFilter = 1;
    // Channel 1 and channel 2 get the same block: with states of their own the outputs are equal.
    std::vector<float> b = Block(1024);
    e.ProcessBlock(b.data(), kChannelStride, 1024, 3);
    for (int j = 0; j < 1024; ++j)
        ASSERT_EQ(b[kChannelStride + j], b[2 * static_cast<size_t>(kChannelStride) + j]) << j;
}

TEST_F(ChainTest, DelayStage) {
    e.m_DirectForm[0].m_enable = 1;
    e.m_DirectForm[0].m_order = 3;
    e.m_DirectForm[0].reset();
    std::vector<float> b(kChannelStride, 0.0f);
    b[0] = 1.0f;
    e.ProcessBlock(b.data(), kChannelStride, 8, 1);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_EQ(b[3], 1.0f);
}

TEST(InputClockCheck, FiftyBlocksAndTheMismatchLimit) {
    // 1000 frames at 1000 Hz: a nominal second per block. Blocks of 1.35 s give a ratio of 0.35 / 1.35;
    // a drift of exactly 0.35 of the sum is not a mismatch, anything more is.
    CInputClockCheck check;
    for (int i = 0; i < 60; ++i)
        check.Block(i * (1.0 / 0.65), 1000, 1000.0);
    EXPECT_EQ(check.m_nBlock, 50);
    EXPECT_EQ(check.m_nIntervals, 49);
    EXPECT_NEAR(check.m_dRatio, 0.35, 1e-12);
    EXPECT_EQ(check.m_nMismatches, check.m_dRatio > 0.35 ? 1 : 0);

    CInputClockCheck slow;
    for (int i = 0; i < 50; ++i)
        slow.Block(i * 2.0, 1000, 1000.0);
    EXPECT_EQ(slow.m_nMismatches, 1);
    EXPECT_DOUBLE_EQ(slow.m_dRatio, 0.5);
}

TEST_F(ChainTest, LevelHistoryStartsAtTheFloorScrollsAndShowsThePlainMeanFirst) {
    StartLevelMonitor(1.0, 3);
    EXPECT_EQ(e.m_LevelHistory[0].history[2], 1e-13f);

    const float values[] = {4.0f, 16.0f, 1.0f, 9.0f};
    m_levels.Write(values, 4);
    e.UpdateLevelMonitors();
    const float* h = e.m_LevelHistory[0].history;
    EXPECT_EQ(h[0], 4.0f); // sqrt of 16: the history scrolled by one point
    EXPECT_EQ(h[1], 1.0f);
    EXPECT_EQ(h[2], 3.0f);
    EXPECT_EQ(e.m_nLevelWritePos, 3);
    // 4 of the first 5 seconds: the plain mean of the values so far.
    EXPECT_NEAR(e.m_LevelHistory[0].display[0], (4.0 + 16.0 + 1.0 + 9.0) / 4.0, 1e-12);
    EXPECT_EQ(e.m_LevelHistory[0].maximum, 16.0);
}

// A history cleared while the tone goes on (the measured values reset) starts again at its first
// point, so the trace runs on from the left edge instead of from where the old one had reached.
TEST_F(ChainTest, AClearedLevelHistoryIsWrittenFromItsFirstPointAgain) {
    StartLevelMonitor(0.125, 8);
    const float before[] = {0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
    m_levels.Write(before, 5);
    e.UpdateLevelMonitors();
    ASSERT_EQ(e.m_nLevelWritePos, 5);

    e.ClearLevelMonitors();
    const float after[] = {0.04f, 0.04f};
    m_levels.Write(after, 2);
    e.UpdateLevelMonitors();
    const float* h = e.m_LevelHistory[0].history;
    EXPECT_FLOAT_EQ(h[0], 0.2f);
    EXPECT_FLOAT_EQ(h[1], 0.2f);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(h[i], 1e-13f) << "point " << i;
    EXPECT_EQ(e.m_nLevelWritePos, 2);
}

TEST_F(ChainTest, MicCorrectionTakesChannelZerosSwitchWithEachChannelsOwnParameters) {
    // Channel 0 gets a capsule's values, channels 1 and 2 keep the defaults; switching channel 0 on
    // switches every channel on.
    e.m_MicCorrectionMTG[0].m_enable = 1;
    e.m_MicCorrectionMTG[0].m_gain_dB = 6.0;
    e.m_MicCorrectionMTG[0].m_frequency = 2000.0;
    const int frames = 48000;
    std::vector<float> b(static_cast<size_t>(kChannelStride) * 3, 0.0f);
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < frames; ++j)
            b[static_cast<size_t>(c) * kChannelStride + j] =
                static_cast<float>(std::sin(2.0 * M_PI * 2000.0 * j / 48000.0));
    e.ProcessBlock(b.data(), kChannelStride, frames, 3);
    auto rmsDb = [&](int c) {
        double sum = 0.0;
        for (int j = frames / 2; j < frames; ++j) {
            const double v = b[static_cast<size_t>(c) * kChannelStride + j];
            sum += v * v;
        }
        return 10.0 * std::log10(sum / (frames / 2) * 2.0);
    };
    EXPECT_NEAR(rmsDb(0), -6.0, 0.1);
    EXPECT_EQ(e.m_MicCorrectionMTG[1].m_enable, 1);
    EXPECT_DOUBLE_EQ(e.m_MicCorrectionMTG[1].m_gain_dB, 14.6);
    EXPECT_DOUBLE_EQ(e.m_MicCorrectionMTG[1].m_sampleRate, 48000.0);
    // At 2 kHz the default 11.3 kHz correction takes off only a little.
    EXPECT_GT(rmsDb(1), -1.0);
    EXPECT_LT(rmsDb(1), -0.01);
    EXPECT_NEAR(rmsDb(1), rmsDb(2), 1e-6);
}
