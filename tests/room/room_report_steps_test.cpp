#include <gtest/gtest.h>

#include <vector>

#include "room/room_report_steps.h"
#include "tests/room/room_signals.h"

TEST(RoomReportSteps, MeasuringTimesAt48kHz) {
    EXPECT_DOUBLE_EQ(CRoomReportSteps::NoiseTimeS(8, 8192, 48000.0), 3.0); // 2.048 s raised to 3 s
    EXPECT_DOUBLE_EQ(CRoomReportSteps::NoiseTimeS(8, 65536, 48000.0), 8 * 1.5 * 65536 / 48000.0);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::FirstChirpTimeS(65536, 48000.0), 2.048); // no minimum
    EXPECT_NEAR(CRoomReportSteps::SecondChirpTimeS(1048576, 48000.0), 32.768, 1e-9);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::SecondChirpTimeS(65536, 48000.0), 3.0);
}

TEST(RoomReportSteps, BlockRmsOfWholeBlocksScaledByTheirCount) {
    const std::vector<float> x = {3, 4, 0, 0, 1, 0, 7}; // the last, partial block is left out
    const std::vector<double> b = CRoomReportSteps::BlockRms(x.data(), static_cast<int>(x.size()), 2);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0], 5.0 / 3);
    EXPECT_DOUBLE_EQ(b[1], 0.0);
    EXPECT_DOUBLE_EQ(b[2], 1.0 / 3);
    EXPECT_TRUE(CRoomReportSteps::BlockRms(x.data(), 1, 2).empty());
    EXPECT_TRUE(CRoomReportSteps::BlockRms(x.data(), 7, 0).empty());
    EXPECT_TRUE(CRoomReportSteps::BlockRms(nullptr, 7, 2).empty());
}

TEST(RoomReportSteps, DecayLengthOfTheFirstChirp) {
    const double fs = 48000.0;
    struct Case {
        const char* name;
        std::vector<double> blocks;
        int expected;
    };
    const std::vector<Case> cases = {
        {"flat: nothing above twice the minimum", {1, 1, 1.5, 1.9, 1}, 65536},
        {"decay ends at block 3", {100, 50, 20, 5, 1, 1.2, 1}, static_cast<int>(3 * 0.1 * fs)},
        // The running minimum, not the last block: block 2 (1.9) is under twice the minimum 1.
        {"running minimum", {10, 8, 1.9, 1, 3}, static_cast<int>(1 * 0.1 * fs)},
        {"block 0", {10, 1, 1, 1}, static_cast<int>(0.15 * fs)},
        {"one block", {5}, 65536},
        {"no blocks", {}, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRoomReportSteps::DecayLength(c.blocks, fs, 65536), c.expected);
    }
}

TEST(RoomReportSteps, SecondAnalysisBlockLengthFollowsTheWindow) {
    EXPECT_EQ(CRoomReportSteps::BlockSeconds(300.0), 0.05);
    EXPECT_EQ(CRoomReportSteps::BlockSeconds(399.9), 0.05);
    EXPECT_EQ(CRoomReportSteps::BlockSeconds(400.0), 0.1);
    EXPECT_EQ(CRoomReportSteps::BlockSeconds(1000.0), 0.1);
}

TEST(RoomReportSteps, WindowLengthOfTheSecondChirp) {
    const int block = 4800;
    struct Case {
        const char* name;
        std::vector<double> blocks;
        int expected;
        double snr;
    };
    const std::vector<Case> cases = {
        {"first quiet block 3", {1000, 100, 10, 1.4, 1, 1.2}, static_cast<int>(3 * 1.1 * block), 60.0},
        {"block 1 already quiet", {100, 1.2, 1, 1}, static_cast<int>(1.5 * block), 40.0},
        // Block 0 is never looked at, however quiet it is.
        {"none from block 1 on", {1, 100, 10, 2}, 1048576, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double snr = 0.0, lo = 0.0, hi = 0.0;
        EXPECT_EQ(CRoomReportSteps::WindowLength(c.blocks, block, 1048576, &snr, &lo, &hi), c.expected);
        EXPECT_NEAR(snr, c.snr, 1e-9);
        EXPECT_EQ(lo, 1.0);
    }
    double snr = -1.0, lo = -1.0, hi = -1.0;
    EXPECT_EQ(CRoomReportSteps::WindowLength({}, block, 1048576, &snr, &lo, &hi), 1048576);
    EXPECT_EQ(snr, 0.0);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
}

TEST(RoomReportSteps, WindowFromT15AndItsSignalToNoiseLimit) {
    EXPECT_DOUBLE_EQ(CRoomReportSteps::WindowFromT15(0.1), 100.0); // 85 ms raised
    EXPECT_DOUBLE_EQ(CRoomReportSteps::WindowFromT15(1.0), 850.0);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::LimitBySnr(850.0, 1.0, 60.0), 850.0);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::LimitBySnr(850.0, 0.01, 20.0), 200.0);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::LimitBySnr(100.0, 0.01, 3.0), 50.0); // 30 ms raised
    EXPECT_DOUBLE_EQ(CRoomReportSteps::WindowFromT15(-1.0), 100.0);
    EXPECT_DOUBLE_EQ(CRoomReportSteps::LimitBySnr(425.0, 0.5, 0.0), 50.0);
}

TEST(RoomReportSteps, AnExponentialDecayOverItsFloorGivesItsLength) {
    const double fs = 48000.0;
    std::vector<float> x = ExponentialDecay(fs, 1.3653, 0.25, true, 4);
    // A floor 90 dB below: the decay reaches it after 0.375 s.
    std::vector<float> floor = ExponentialDecay(fs, 1.3653, 1e9, true, 9);
    for (size_t i = 0; i < x.size(); i++)
        x[i] += 3.1623e-5f * floor[i];
    const int D = CRoomReportSteps::DecayLength(
        CRoomReportSteps::BlockRms(x.data(), static_cast<int>(x.size()), 4800), fs, 65536);
    EXPECT_GE(D, static_cast<int>(0.2 * fs));
    EXPECT_LE(D, static_cast<int>(0.4 * fs));
}
