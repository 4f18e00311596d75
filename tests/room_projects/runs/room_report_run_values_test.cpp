// The values the impulse and interrupted-noise report runs fix at their start, and the level that ends
// the noise run's level wait.
#include "room_projects/runs/room_report_run_values.h"

#include <gtest/gtest.h>

#include <cmath>

#include "room/wizard_reverb_settings.h"
#include "room_projects/runs/background_level_logging.h"
#include "room_projects/runs/noise_report_run.h"

// Pins down the pure arithmetic behind the report runs, with no engine or view involved. Settings
// and a sample rate go into CRoomReportRunValues, whose background time is then fed to
// BackgroundLevelBlocks. The level tests call NoiseRunLevelReached on its own with a signal and a
// background level in dB.
TEST(RoomReportRunValues, AveragesBandAndBackgroundTimeFollowTheBlockAndTheSettings) {
    // The switch lies just past 66000 points: that block still gets 4 averages, 66001 gets 2.
    const struct {
        int block;
        int averages;
    } blocks[] = {{65536, 4}, {66000, 4}, {66001, 2}, {131072, 2}};
    for (const auto& b : blocks)
        EXPECT_EQ(CRoomReportRunValues::Averages(b.block), b.averages) << b.block;

    CWizardReverb_settings s;
    s.m_nBlockSize = 65536;
    // A negative band limit selects the default, here 100 Hz and 10 kHz.
    s.m_dMinFrequency = -1.0;
    s.m_dMaxFrequency = -1.0;
    const CRoomReportRunValues v(s, 48000.0, false, 7.5);
    EXPECT_EQ(v.m_dMinFrequency, 100.0);
    EXPECT_EQ(v.m_dMaxFrequency, 10000.0);
    EXPECT_EQ(v.m_nAverages, 4);
    // 4 averages x 1.5 x 65536 points / 48000 Hz = 8.192 s.
    EXPECT_DOUBLE_EQ(v.m_dBackgroundS, 4 * 1.5 * 65536 / 48000.0);
    EXPECT_EQ(v.m_dCalibration, 0.0); // the offset counts only when the input is calibrated
    EXPECT_EQ(v.m_dMinSignalFrequency, 80.0);
    EXPECT_EQ(v.m_dMaxSignalFrequency, 24000.0);

    s.m_dMinFrequency = 63.0;
    s.m_dMaxFrequency = 8000.0;
    s.m_nBlockSize = 131072;
    s.m_dMinSignalFrequency = 200.0;
    s.m_dMaxSignalFrequency = 150.0; // below the minimum: half the sample rate
    const CRoomReportRunValues w(s, 44100.0, true, 7.5);
    EXPECT_EQ(w.m_dMinFrequency, 63.0);
    EXPECT_EQ(w.m_dMaxFrequency, 8000.0);
    EXPECT_EQ(w.m_nAverages, 2);
    EXPECT_EQ(w.m_dCalibration, 7.5);
    EXPECT_EQ(w.m_dMinSignalFrequency, 200.0);
    EXPECT_EQ(w.m_dMaxSignalFrequency, 22050.0);
}

TEST(RoomReportRunValues, ASampleRateOfZeroGivesABackgroundStepWithoutBlocks) {
    CWizardReverb_settings s;
    const CRoomReportRunValues v(s, 0.0, false, 0.0);
    EXPECT_FALSE(std::isfinite(v.m_dBackgroundS));
    // Scaling by 0.9 leaves the value non-finite, and converting that to an integer is undefined
    // in C++, so the block count must come out as 0.
    EXPECT_EQ(BackgroundLevelBlocks(0.9 * v.m_dBackgroundS), 0);
}

TEST(NoiseRunLevel, TheWaitEndsAtFortyDecibelsAboveTheBackgroundIncludingEquality) {
    // -20 - (-60) is exactly 40 dB; -20.01 below gives 39.99 and keeps waiting.
    EXPECT_TRUE(NoiseRunLevelReached(-20.0, -60.0));
    EXPECT_TRUE(NoiseRunLevelReached(-10.0, -60.0));
    EXPECT_FALSE(NoiseRunLevelReached(-20.01, -60.0));
    EXPECT_FALSE(NoiseRunLevelReached(-HUGE_VAL, -60.0)); // a silent channel
}
