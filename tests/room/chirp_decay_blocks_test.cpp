#include <gtest/gtest.h>

#include <vector>

#include "room/chirp_decay_blocks.h"
#include "room/chirp_run_values.h"
#include "room/wizard_reverb_settings.h"
#include "tests/room/room_signals.h"

TEST(ChirpDecayBlocks, BlockRmsIsTheRootOfEachWholeBlocksEnergyOverTheBlockCount) {
    const std::vector<float> x = {3, 4, 0, 0, 1, 0, 9}; // the last sample is no whole block
    const std::vector<double> b = ChirpBlockRms(x.data(), static_cast<int>(x.size()), 2);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0], 5.0 / 3);
    EXPECT_DOUBLE_EQ(b[1], 0.0);
    EXPECT_DOUBLE_EQ(b[2], 1.0 / 3);
    EXPECT_TRUE(ChirpBlockRms(x.data(), 7, 0).empty());
    EXPECT_TRUE(ChirpBlockRms(x.data(), 1, 2).empty());
    EXPECT_TRUE(ChirpBlockRms(nullptr, 7, 2).empty());
}

TEST(ChirpDecayBlocks, TheFirstChirpsDecayEndsAtTheLastBlockAboveTwiceTheRunningMinimum) {
    const double fs = 48000.0;
    struct Case {
        std::vector<double> blocks;
        int length;
    };
    const Case cases[] = {
        {{8, 4, 1.9, 1, 1, 1}, static_cast<int>(1 * 0.1 * fs)}, // block 1: 4 > 2 x 1
        {{8, 2, 1, 1}, static_cast<int>(0.15 * fs)},            // only block 0 is above
        {{1, 1, 1, 1}, 65536},                                  // nothing above: the chirp's length
        {{1.5, 1.2, 1, 0.9}, 65536},
        {{9, 1, 3, 1}, static_cast<int>(2 * 0.1 * fs)}, // the minimum runs from the end
        {{}, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChirpDecayLength(c.blocks, fs, 65536), c.length) << c.blocks.size();
}

TEST(ChirpDecayBlocks, TheSecondAnalysisTakesShortBlocksBelowFourHundredMilliseconds) {
    EXPECT_DOUBLE_EQ(ChirpSecondBlockSeconds(300.0), 0.05);
    EXPECT_DOUBLE_EQ(ChirpSecondBlockSeconds(399.9), 0.05);
    EXPECT_DOUBLE_EQ(ChirpSecondBlockSeconds(400.0), 0.1);
    EXPECT_DOUBLE_EQ(ChirpSecondBlockSeconds(1365.3), 0.1);
}

TEST(ChirpDecayBlocks, TheSecondChirpsDecayEndsAtTheFirstBlockNearTheFloor) {
    double lo = 0.0, hi = 0.0;
    EXPECT_EQ(ChirpSecondDecayLength({9, 5, 3, 1.4, 1, 1.2}, 2400, 1048576, &lo, &hi),
              static_cast<int>(3 * 1.1 * 2400));
    EXPECT_DOUBLE_EQ(lo, 1.0);
    EXPECT_DOUBLE_EQ(hi, 9.0);
    EXPECT_EQ(ChirpSecondDecayLength({9, 1.2, 1, 1}, 2400, 1048576, nullptr, nullptr),
              static_cast<int>(1.5 * 2400));
    EXPECT_EQ(ChirpSecondDecayLength({1, 8, 7, 6}, 2400, 1048576, &lo, &hi), 1048576); // only block 0 is low
    EXPECT_EQ(ChirpSecondDecayLength({}, 2400, 1048576, &lo, &hi), 1048576);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
}

TEST(ChirpDecayBlocks, TheWindowFromT15AndTheSignalToNoiseLimit) {
    EXPECT_DOUBLE_EQ(ChirpWindowFromT15Ms(0.1), 100.0); // 85 ms, raised to 100
    EXPECT_DOUBLE_EQ(ChirpWindowFromT15Ms(0.5), 425.0);
    EXPECT_DOUBLE_EQ(ChirpWindowFromT15Ms(-1.0), 100.0);
    EXPECT_DOUBLE_EQ(ChirpWindowSNRLimitMs(425.0, 0.5, 60.0), 425.0);
    EXPECT_DOUBLE_EQ(ChirpWindowSNRLimitMs(425.0, 0.01, 6.0), 60.0);
    EXPECT_DOUBLE_EQ(ChirpWindowSNRLimitMs(425.0, 0.01, 2.0), 50.0); // 20 ms, raised to 50
    EXPECT_DOUBLE_EQ(ChirpWindowSNRLimitMs(425.0, 0.5, 0.0), 50.0);
}

TEST(ChirpDecayBlocks, AnExponentialDecayOverItsFloorGivesItsLength) {
    const double fs = 48000.0;
    std::vector<float> x = ExponentialDecay(fs, 1.3653, 0.25, true, 4);
    // A floor 90 dB below: the decay reaches it after 0.375 s.
    std::vector<float> floor = ExponentialDecay(fs, 1.3653, 1e9, true, 9);
    for (size_t i = 0; i < x.size(); i++)
        x[i] += 3.1623e-5f * floor[i];
    const int D = ChirpDecayLength(ChirpBlockRms(x.data(), static_cast<int>(x.size()), 4800), fs, 65536);
    EXPECT_GE(D, static_cast<int>(0.2 * fs));
    EXPECT_LE(D, static_cast<int>(0.4 * fs));
}

TEST(ChirpDecayBlocks, TheRoomReportsNoiseStepLastsThreeSecondsAt48kHz) {
    EXPECT_DOUBLE_EQ(CChirpRunValues::RoomReportNoiseTimeS(48000.0), 3.0); // 2.048 s, raised
    EXPECT_DOUBLE_EQ(CChirpRunValues::RoomReportNoiseTimeS(8000.0), 8 * 1.5 * 8192 / 8000.0);
    CWizardReverb_settings s;
    s.m_method.m_nMethod = 2;
    s.m_nBlockSize = 262144;
    const CChirpRunValues v(s, 48000.0, false, 0.0);
    EXPECT_EQ(v.m_nChirpLength, 65536); // whatever "Block size" says
    EXPECT_EQ(v.m_nAverages, 8);
    EXPECT_EQ(v.m_nLevelFFTSize, 8192);
    EXPECT_DOUBLE_EQ(v.m_dSettleS, 0.5);
    EXPECT_TRUE(v.m_bDrivesGenerator);
    EXPECT_TRUE(v.m_bWritesReports);
    EXPECT_FALSE(v.m_bSineStep);
    EXPECT_FALSE(v.m_bQuiet);
    s.m_method.m_nSubtype = 1; // a remote start
    EXPECT_TRUE(CChirpRunValues(s, 48000.0, false, 0.0).m_bQuiet);
}
