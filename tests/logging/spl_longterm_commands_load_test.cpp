// Loading saved statistics files into the engine's channel analysers and the level viewer's curves.
#include <gtest/gtest.h>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_longterm_commands.h"
#include "logging/terzanalyzer.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Puts two analysers into an engine of its own and makes that engine the global one, which is how
// the commands find their channels. Files are written by a separate statistics object, so what a
// channel holds after a load can only come from the file.
class LongtermLoad : public ::testing::Test {
protected:
    void SetUp() override {
        SetSoundIn(&engine);
        engine.m_pAnalyser[0] = &first;
        engine.m_pAnalyser[1] = &second;
    }
    // Takes the analysers out before the members are destroyed. They go in reverse order, so first
    // and second die before the engine that points to them.
    void TearDown() override {
        engine.m_pAnalyser[0] = engine.m_pAnalyser[1] = nullptr;
        SetSoundIn(nullptr);
    }
    // A file of n blocks with 3 widebands and 2 third-octave bands, block k steady at level x (k + 1).
    CString Save(const char* name, int64_t n, double level) {
        CSPL_Statistics s;
        // 100 samples at 1000 Hz make blocks of 0.1 s.
        logger_fixture::Build(s, n, 3, 2, 3, 1000.0, 0.1, 100);
        for (int64_t k = 0; k < n; ++k)
            logger_fixture::SetAll(s, k, level * static_cast<double>(k + 1));
        // Set after Build and before the save, so the limits reach the file and can be asked for
        // after a load.
        s.m_data.m_bands.frequencyMin = 800.0;
        s.m_data.m_bands.frequencyMax = 1250.0;
        const CString path = dir.file(name).c_str();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(s.SaveToIni_SPL(path, "", 0, n), 0);
        return path;
    }
    TempDir dir{"spl_load"};
    CSoundIn engine;
    CTerzanalyzer first, second;
    CSPL_LongtermCommands commands;
};

TEST_F(LongtermLoad, TwoLoadedChannelsGiveTheViewerTheirCurvesOverChannelOnesTimes) {
    ASSERT_EQ(commands.LoadChannelFile(0, Save("a.spl", 6, 0.01)), 0);
    ASSERT_EQ(commands.LoadChannelFile(1, Save("b.spl", 6, 0.02)), 0);
    // Set by hand, since the engine does not run here; the channel count below has to agree with
    // it.
    engine.m_nSPLChannels = 2;
    EXPECT_EQ(commands.GetWidebandConfigCount(0), 3);
    double low = 0.0, high = 0.0;
    ASSERT_TRUE(commands.GetBandFrequencyRange(0, &low, &high));
    EXPECT_EQ(low, 800.0);
    EXPECT_EQ(high, 1250.0);
    // A negative frequency belongs to no band.
    EXPECT_EQ(commands.FindNearestBand(0, -1.0), -1);

    // Both curves are filled before any is read. Channel 0 gives the record count and times, and
    // the curve of channel 1 is shown over these.
    commands.FillViewerCurve(0, spl_quantity::kFast, 1, -1);
    commands.FillViewerCurve(1, spl_quantity::kFast, 1, -1);
    EXPECT_EQ(commands.GetLoggerChannelCount(), 2);
    ASSERT_EQ(commands.GetRecordCount(), 6);
    ASSERT_NE(commands.GetRecordTimes(), nullptr);
    const float* a = commands.GetViewerCurve(0);
    const float* b = commands.GetViewerCurve(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int k = 0; k < 6; ++k) {
        // Block k was saved at level * (k + 1), so the last value is 0.06 here and 0.12 for the
        // other channel. A swapped channel or a shifted block would show.
        EXPECT_NEAR(a[k], 0.01 * (k + 1), 1e-6) << k;
        EXPECT_NEAR(b[k], 0.02 * (k + 1), 1e-6) << k;
    }
}

TEST_F(LongtermLoad, ALoadedChannelIsMarkedUntilItsAnalyserOpensANewMeasurement) {
    EXPECT_LT(commands.LoadChannelFile(0, dir.file("missing.spl").c_str()), 0);
    EXPECT_EQ(first.logger.m_loaded, 0);
    ASSERT_EQ(commands.LoadChannelFile(0, Save("a.spl", 3, 0.01)), 0);
    // Only the channel that was loaded gets the mark.
    EXPECT_EQ(first.logger.m_loaded, 1);
    EXPECT_EQ(second.logger.m_loaded, 0);
    // A failed load has closed the logger: nothing loaded is left.
    EXPECT_LT(commands.LoadChannelFile(0, dir.file("missing.spl").c_str()), 0);
    EXPECT_EQ(first.logger.m_loaded, 0);
    ASSERT_EQ(commands.LoadChannelFile(0, Save("a.spl", 3, 0.01)), 0);
    first.sampleRate = 8000.0;
    first.bandsEnabled = 0;
    first.init(0);
    // Opening a measurement replaces the loaded data, so the mark has to go.
    ASSERT_EQ(first.openAt(CTime(2024, 5, 1, 13, 0, 0)), 1);
    EXPECT_EQ(first.logger.m_loaded, 0);
    first.stop();
}

TEST_F(LongtermLoad, AMissingFileOrAChannelWithoutAnalyserLoadsNothing) {
    EXPECT_LT(commands.LoadChannelFile(0, dir.file("missing.spl").c_str()), 0);
    // The file is good, but channel 2 has no analyser to take it, and -1 is outside the array.
    EXPECT_EQ(commands.LoadChannelFile(2, Save("a.spl", 3, 0.01)), -1);
    EXPECT_EQ(commands.LoadChannelFile(-1, Save("a.spl", 3, 0.01)), -1);
    EXPECT_EQ(commands.GetViewerCurve(2), nullptr);
    double low = 0.0, high = 0.0;
    EXPECT_FALSE(commands.GetBandFrequencyRange(2, &low, &high));
    // Channel 1's curve is not shown when it is shorter than channel 0's.
    ASSERT_EQ(commands.LoadChannelFile(0, Save("long.spl", 6, 0.01)), 0);
    ASSERT_EQ(commands.LoadChannelFile(1, Save("short.spl", 3, 0.01)), 0);
    commands.FillViewerCurve(0, spl_quantity::kFast, 1, -1);
    commands.FillViewerCurve(1, spl_quantity::kFast, 1, -1);
    EXPECT_NE(commands.GetViewerCurve(0), nullptr);
    // Three records cannot cover the six times of channel 0, so the caller gets null and not a
    // curve it would read past the end.
    EXPECT_EQ(commands.GetViewerCurve(1), nullptr);
}

} // namespace
