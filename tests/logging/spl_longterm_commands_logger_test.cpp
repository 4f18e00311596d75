// The channel analysers' loggers as the measurement view reaches them through the long-term commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/text_list_file.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/spl_longterm_commands.h"
#include "logging/terzanalyzer.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "tests/support/temp_dir.h"
#include "view/view_logger_neighbour.h"

namespace {

// Joins an engine with two analysers, a folder tree in a temporary directory and the commands
// under test. The commands reach the analysers through the global engine, so a test can change
// first or second directly and then see what the commands report.
class LongtermLogger : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // The tree has to exist and have its folders before it becomes the application's, and it
        // must live until TearDown has withdrawn it.
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        tree->CreateFolders();
        SetAppFolderTree(tree.get());
        SetSoundIn(&engine);
        engine.m_pAnalyser[0] = &first;
        engine.m_pAnalyser[1] = &second;
    }
    // Undoes SetUp in reverse: first the engine's pointers and the two globals, then the base
    // class. The members are destroyed only after this, so no global is left pointing at them.
    void TearDown() override {
        engine.m_pAnalyser[0] = engine.m_pAnalyser[1] = nullptr;
        SetSoundIn(nullptr);
        SetAppFolderTree(nullptr);
        ConfigHomeTest::TearDown();
    }
    // A file of n blocks of 10 s with widebands Z, A, C and two third-octave bands.
    CString Save(const char* name, int64_t n) {
        CSPL_Statistics s;
        // 10000 samples at 1000 Hz make the 10 s of a block.
        logger_fixture::Build(s, n, 3, 2, 3, 1000.0, 10.0, 10000);
        logger_fixture::SetAllBlocks(s, 0.01);
        s.m_data.m_dInterval = 10.0;
        s.m_data.m_startTime = CTime(2024, 5, 1, 13, 0, 0);
        const CString path = dir.file(name).c_str();
        EXPECT_EQ(s.SaveToIni_SPL(path, "", 0, n), 0);
        return path;
    }
    TempDir dir{"spl_logger"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
    CSoundIn engine;
    CTerzanalyzer first, second;
    CSPL_LongtermCommands commands;
};

TEST_F(LongtermLogger, WithoutAnAnalyserEveryChannelAnswersAsNoLogger) {
    SetSoundIn(nullptr);
    EXPECT_FALSE(commands.IsLoggerRunning());
    // Channel 2 has no analyser even with the engine.
    SetSoundIn(&engine);
    // One index below the array, one channel without an analyser and one index past the end; all
    // of them must give the same neutral answers.
    for (int channel : {-1, 2, CSoundIn::kChannels}) {
        EXPECT_FALSE(commands.IsAnalyserLogging(channel)) << channel;
        EXPECT_FALSE(commands.IsLongtermMeasurement(channel)) << channel;
        EXPECT_EQ(commands.GetBlockCount(channel), 0) << channel;
        EXPECT_EQ(commands.GetMemoryEstimate(channel), 0) << channel;
        EXPECT_EQ(commands.GetBlockRecordSize(channel), 0) << channel;
        EXPECT_EQ(commands.GetLoggerHeader(channel), nullptr) << channel;
        EXPECT_FALSE(commands.ExportAll(channel, dir.file("x.spl").c_str())) << channel;
        // Nothing to compare: the call only has to return without touching a logger.
        commands.PrepareLogger(channel, 1.0, 10, 0.0, 48000.0);
    }
    engine.m_pAnalyser[0] = nullptr;
    // Starts from 7 so that the defaults below are seen to be written. The decimation falls back
    // to 1, not to 0.
    int on = 7, decimation = 7;
    double duration = 7.0;
    commands.GetRecordingSettings(&on, &decimation, &duration);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(decimation, 1);
    EXPECT_EQ(duration, 0.0);
}

TEST_F(LongtermLogger, PrepareSetsTheLoggerUpAndCopiesChannelOnesRecording) {
    CSPL_Statistics_data& a = first.logger.m_data;
    CSPL_Statistics_data& b = second.logger.m_data;
    // The recording settings are entered for the first analyser only; the second has to get them
    // from it.
    a.m_nWaveRecorderOn = 1;
    a.m_dLongtermDuration = 3600.0;
    first.recorder.m_decimation = 4;
    // A leftover override that PrepareLogger must put back to -1, or an old block count would
    // carry over into the new measurement.
    b.m_nDataBlocksCntOverride = 9;
    // Channel 0 goes first, as the source of the recording settings. The interval, number of
    // blocks and sample rate are the same for both, while each channel has its own calibration
    // offset.
    commands.PrepareLogger(0, 0.125, 2400, 3.5, 48000.0);
    commands.PrepareLogger(1, 0.125, 2400, 4.5, 48000.0);
    for (const CSPL_Statistics_data* d : {&a, &b}) {
        EXPECT_EQ(d->m_dInterval, 0.125);
        EXPECT_EQ(d->m_dIntervalFast, 0.125);
        EXPECT_EQ(d->m_nDataBlocks, 2400);
        EXPECT_EQ(d->m_nDataBlocksCntOverride, -1);
        EXPECT_EQ(d->m_dSampleRate, 48000.0);
        EXPECT_EQ(d->m_nWaveRecorderOn, 1);
        EXPECT_EQ(d->m_dLongtermDuration, 3600.0);
    }
    EXPECT_EQ(a.m_dCalibrationOffset, 3.5);
    EXPECT_EQ(b.m_dCalibrationOffset, 4.5);
    // The decimation belongs to the recorder and not to the logger's data, so it needs a copy of
    // its own.
    EXPECT_EQ(second.recorder.m_decimation, 4);
    EXPECT_EQ(second.sampleRate, 48000.0);
    int on = 0, decimation = 0;
    double duration = 0.0;
    commands.GetRecordingSettings(&on, &decimation, &duration);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(decimation, 4);
    EXPECT_EQ(duration, 3600.0);
}

TEST_F(LongtermLogger, TheMemoryNeedIsTheBufferOfTheAnalysersTablesAndAnOverflowCountsAsTheLargest) {
    commands.PrepareLogger(1, 1.0, 7200, 0.0, 48000.0);
    CSPL_Statistics_data& d = second.logger.m_data;
    // Before the analyser is set up: the logger's own header (three widebands, no bands).
    ASSERT_EQ(d.getNumberOfBands(), 0);
    // One record per block and wideband, 7200 * 3 = 21600 records, each of the size held in
    // memory.
    EXPECT_EQ(commands.GetMemoryEstimate(1), 7200 * 3 * CSPL_Statistics_data::kBlockLevelsBytes);
    // On disk a record takes 56 bytes and each block 8 more: 3 * 56 + 8 = 176.
    EXPECT_EQ(commands.GetBlockRecordSize(1), 3 * 56 + 8);

    // Set up, before its first open: the analyser's tables count, which its logger takes only then.
    second.init(0);
    // From here the expected values come from the analyser's own tables, while the logger still
    // reports zero bands.
    const int64_t records = second.widebandCount + second.bandCount;
    ASSERT_GT(second.bandCount, 20);
    ASSERT_EQ(d.getNumberOfBands(), 0);
    EXPECT_EQ(commands.GetMemoryEstimate(1), 7200 * records * CSPL_Statistics_data::kBlockLevelsBytes);
    EXPECT_EQ(commands.GetBlockRecordSize(1), records * 56 + 8);
    // Version 2 has records of 304 bytes instead of 56; the 8 bytes per block stay the same.
    d.m_nBinaryFileVersion = 2;
    EXPECT_EQ(commands.GetBlockRecordSize(1), records * 304 + 8);
    // The estimate changes nothing of the logger.
    EXPECT_EQ(d.getNumberOfBands(), 0);

    // Half the largest value times more than twenty records does not fit in 64 bits. The estimate
    // must stop at the maximum, as a wrapped product could look like a small need.
    d.m_nDataBlocks = std::numeric_limits<int64_t>::max() / 2;
    EXPECT_EQ(commands.GetMemoryEstimate(1), std::numeric_limits<int64_t>::max());
}

TEST_F(LongtermLogger, AnOpenedAnalyserLogsUntilItStopsAndAnAutoSavingOneIsLongterm) {
    first.sampleRate = 8000.0;
    first.bandsEnabled = 0;
    first.init(0);
    // 100 blocks of 0.1 s at the analyser's own rate of 8000 Hz.
    commands.PrepareLogger(0, 0.1, 100, 0.0, 8000.0);
    EXPECT_FALSE(commands.IsAnalyserLogging(0));
    ASSERT_EQ(first.openAt(CTime(2024, 5, 1, 13, 0, 0)), 1);
    // Opened is enough to count as logging; running begins with start().
    EXPECT_TRUE(commands.IsAnalyserLogging(0));
    EXPECT_FALSE(commands.IsLoggerRunning());
    first.start();
    EXPECT_TRUE(commands.IsLoggerRunning());
    EXPECT_FALSE(commands.IsLongtermMeasurement(0));
    // The autosave mode alone makes the running measurement a long-term one. Without it the same
    // measurement is an ordinary one, as checked just before.
    first.logger.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_OVERVIEW;
    EXPECT_TRUE(commands.IsLongtermMeasurement(0));
    first.logger.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NONE;
    first.stop();
    EXPECT_FALSE(commands.IsAnalyserLogging(0));
    EXPECT_FALSE(commands.IsLoggerRunning());
}

TEST_F(LongtermLogger, ALoadedMeasurementGivesItsBlocksHeaderAndExport) {
    ASSERT_EQ(commands.LoadChannelFile(0, Save("a.spl", 360)), 0);
    // One hour in blocks of 10 s. Channel 1 was not loaded and must stay empty.
    EXPECT_EQ(commands.GetBlockCount(0), 360);
    EXPECT_EQ(commands.GetBlockCount(1), 0);
    // The caller owns the returned header, so it can be kept apart from the logger.
    const std::unique_ptr<CMeasurementPointsMemory> header = commands.GetLoggerHeader(0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetBlockCount(), 360);
    EXPECT_EQ(header->GetWidebandCount(), 3);
    // The file has its widebands in the order Z, A, C, so index 1 is A.
    EXPECT_EQ(header->GetWidebandWeighting(1), 1);
    EXPECT_EQ(header->GetBandCount(), 2);
    EXPECT_EQ(header->GetBlockInterval(), 10.0);
    EXPECT_EQ(header->GetStartTime(), CTime(2024, 5, 1, 13, 0, 0));
    // For the same 360 blocks the second argument set to true asks for less memory.
    EXPECT_GT(header->GetMemoryNeed(360, false), header->GetMemoryNeed(360, true));

    const CString out = dir.file("export.spl").c_str();
    ASSERT_TRUE(commands.ExportAll(0, out));
    // Read into a new object, so the 360 blocks can only come from the exported file.
    CSPL_Statistics back;
    ASSERT_EQ(back.LoadFromIni_SPL(out, "", 0, -1, 1), 0);
    EXPECT_EQ(back.m_data.m_nDataBlocksCnt.load(), 360);
    // A folder in the way of the file: the export fails and says so.
    std::filesystem::create_directories(dir.file("blocked.spl"));
    // A directory already has this name, so the file cannot be opened for writing.
    EXPECT_FALSE(commands.ExportAll(0, dir.file("blocked.spl").c_str()));
}

} // namespace

TEST_F(LongtermLogger, TheWidebandMetersAreThoseTheAnalyserFeeds) {
    // The analyser exists, but its meters come only with init().
    EXPECT_FALSE(commands.HasWidebandMeter(0, CViewLoggerNeighbour::kMeterZ));
    first.sampleRate = 48000.0;
    first.init(0);
    // One second of tone, fed in pieces of 1000 samples as a sound device would do it.
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
    for (size_t p = 0; p < x.size(); p += 1000)
        first.process(x.data() + p, 1000);
    for (int kind :
         {CViewLoggerNeighbour::kMeterZ, CViewLoggerNeighbour::kMeterA, CViewLoggerNeighbour::kMeterC}) {
        ASSERT_TRUE(commands.HasWidebandMeter(0, kind)) << kind;
        // A 1 kHz tone has the same level in Z, A and C.
        EXPECT_NEAR(commands.GetWidebandValue(0, kind, 5), 0.5 / std::sqrt(2.0), 0.01) << kind;
        // The tone's amplitude of 0.5, not its RMS value of 0.354.
        EXPECT_NEAR(commands.GetWidebandPeak(0, kind), 0.5, 0.03) << kind;
    }
    // 3 and -1 lie outside the three meter kinds; neither may reach into the analyser.
    EXPECT_FALSE(commands.HasWidebandMeter(0, 3));
    EXPECT_FALSE(commands.HasWidebandMeter(0, -1));
    EXPECT_FALSE(commands.HasWidebandMeter(2, CViewLoggerNeighbour::kMeterZ));
    // Without an analyser the value is 0.0, the same as silence, so callers ask HasWidebandMeter
    // first.
    EXPECT_EQ(commands.GetWidebandValue(2, CViewLoggerNeighbour::kMeterZ, 5), 0.0);
}

// A calibrated 1 kHz tone of 0.1414 full scale (-20 dBFS RMS) with 114 dB of input gain: its peak is
// 20 log10(0.1414) + 114 = 97.0 dB in Z and C (C is 0 dB at 1 kHz), whatever the display weighting.
// The meters are reset while the tone plays, as a set-up does; until the next block there is no peak,
// not the reset's start value. (The tone's switch-on overshoot in C has passed by the reset.)
TEST_F(LongtermLogger, TheCPeakOfACalibratedToneIsItsSamplePeakPlusTheOffset) {
    first.sampleRate = 48000.0;
    // Differs from Z and C on purpose: the peaks below must not follow the display.
    first.displayWeighting = 1; // A
    first.init(0);
    // 114 dB is a factor of about 501187, which gives an amplitude of about 70868, and 20 log10 of
    // that is 97.01.
    const double amplitude = 0.1414 * std::pow(10.0, 114.0 / 20.0);
    std::vector<float> x(48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
    for (size_t p = 0; p < x.size(); p += 1000)
        first.process(x.data() + p, 1000);
    // Resets in the middle of the signal. All the peaks read before the next block must be 0.0,
    // which callers can take as "no peak yet".
    first.resetBands();
    for (int kind : {CViewLoggerNeighbour::kMeterZ, CViewLoggerNeighbour::kMeterC})
        EXPECT_EQ(commands.GetWidebandPeak(0, kind), 0.0) << kind;
    EXPECT_EQ(commands.GetAnalyserMeterPeak(0), 0.0);
    EXPECT_EQ(commands.GetWidebandHeldPeak(0, CViewLoggerNeighbour::kMeterZ), 0.0);
    // The buffer holds exactly 1000 periods, so playing it again joins on without a jump and
    // causes no new overshoot that would raise the peak.
    for (size_t p = 0; p < x.size(); p += 1000)
        first.process(x.data() + p, 1000);
    const double expected = 20.0 * std::log10(0.1414) + 114.0; // 97.01
    for (int kind : {CViewLoggerNeighbour::kMeterZ, CViewLoggerNeighbour::kMeterC})
        EXPECT_NEAR(20.0 * std::log10(commands.GetWidebandPeak(0, kind)), expected, 0.05) << kind;
    // The held peak was cleared with the others, so it too must come from the second pass alone.
    EXPECT_NEAR(20.0 * std::log10(commands.GetWidebandHeldPeak(0, CViewLoggerNeighbour::kMeterZ)), expected,
                0.05);
    EXPECT_EQ(commands.GetWidebandHeldPeak(2, CViewLoggerNeighbour::kMeterZ), 0.0);
}

TEST_F(LongtermLogger, TheAnalysersOwnMeterItsSampleCountTheClockMaximumAndTheCalibration) {
    EXPECT_FALSE(commands.HasAnalyserMeter(2));
    EXPECT_EQ(commands.GetLoggerSampleCount(2), 0);
    first.sampleRate = 48000.0;
    first.init(0);
    ASSERT_TRUE(commands.HasAnalyserMeter(0));
    // 6 s of a 1 kHz tone: one 5-s interval completes.
    std::vector<float> x(6 * 48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
    // No interval has been completed, so there is no maximum yet.
    EXPECT_EQ(commands.GetWidebandTaktMaximum(0, CViewLoggerNeighbour::kMeterA), 0.0);
    for (size_t p = 0; p < x.size(); p += 1000)
        first.process(x.data() + p, 1000);
    const double rms = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(commands.GetAnalyserMeterValue(0, 5), rms, 0.01);
    EXPECT_NEAR(commands.GetAnalyserMeterPeak(0), 0.5, 0.03);
    // Counts the 288000 samples that were fed in.
    EXPECT_EQ(commands.GetLoggerSampleCount(0), 6 * 48000);
    // The tone is steady, so the maximum of the completed 5 s is its RMS value. The sixth second
    // belongs to an interval that is still open.
    EXPECT_NEAR(commands.GetWidebandTaktMaximum(0, CViewLoggerNeighbour::kMeterA), rms, 0.02);
    EXPECT_EQ(commands.GetWidebandTaktMaximum(0, 3), 0.0);

    double a = 0.0, b = 0.0;
    // Calibration is still off, so the call reports failure.
    EXPECT_FALSE(commands.GetLoggerCalibration(0, &a, &b));
    first.calibrationOn = 1;
    first.calibrationA_dB = 20.0;
    first.calibrationB_dB = -6.0;
    ASSERT_TRUE(commands.GetLoggerCalibration(0, &a, &b));
    // The settings are in dB and the results are factors: 10^(20/20) = 10 and 10^(-6/20) = 0.501.
    EXPECT_DOUBLE_EQ(a, 10.0);
    EXPECT_NEAR(b, 0.501187, 1e-6);
    EXPECT_FALSE(commands.GetLoggerCalibration(2, &a, &b));
}

namespace {

TEST_F(LongtermLogger, StoredDataAndItsBandTypeAreThoseOfAFinishedMeasurementOfChannelOne) {
    EXPECT_FALSE(commands.HasStoredData());
    ASSERT_EQ(commands.LoadChannelFile(0, Save("a.spl", 12)), 0);
    EXPECT_TRUE(commands.HasStoredData());
    // The number of bands per octave that the saved file was built with.
    EXPECT_EQ(commands.GetStoredBandType(), 3);
    // While the logger runs its data are not stored ones.
    first.logger.m_state = CSPL_Statistics::kStateRunning;
    EXPECT_FALSE(commands.HasStoredData());
    // Stopped again, so that the next refusal can only come from the missing analyser.
    first.logger.m_state = CSPL_Statistics::kStateStopped;
    // Another channel's data do not count.
    engine.m_pAnalyser[0] = nullptr;
    EXPECT_FALSE(commands.HasStoredData());
    EXPECT_EQ(commands.GetStoredBandType(), 0);
    // With no first analyser the overload is dropped; it must not be counted for the second
    // channel instead.
    commands.NoteOverload(3.0f);
    EXPECT_EQ(second.logger.m_data.m_nOverloads, 0);
}

TEST_F(LongtermLogger, OverloadsAreCountedWithTheHighestAndTheLastLevelUntilTheNextStart) {
    CSPL_Statistics_data& d = first.logger.m_data;
    first.logger.m_startThreads = false;
    first.logger.start();
    // The call takes the time from the clock, so it is bracketed by two readings; the second may
    // change between them.
    const int64_t before = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
    // The highest level comes in the middle, so the highest and the last differ. The three values
    // are exact as float and can be compared without a tolerance.
    commands.NoteOverload(-3.5f);
    commands.NoteOverload(-1.25f);
    commands.NoteOverload(-2.0f);
    const int64_t after = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
    EXPECT_EQ(d.m_nOverloads, 3);
    EXPECT_EQ(d.m_nClippingIndicator, 1);
    // The level is 0.0 before the first overload, above all three values. A plain maximum would
    // stay at 0.0, so the first overload has to set it.
    EXPECT_EQ(d.m_dOverloadLevel, -1.25);
    EXPECT_EQ(d.m_fLastOverloadLevel, -2.0f);
    EXPECT_GE(d.m_nLastOverloadTime, before);
    EXPECT_LE(d.m_nLastOverloadTime, after);
    // A new measurement counts from nothing.
    first.logger.stop();
    // The counters are reset by the start; the stop before it leaves the logger ready to run
    // again.
    first.logger.start();
    EXPECT_EQ(d.m_nOverloads, 0);
    EXPECT_EQ(d.m_nClippingIndicator, 0);
    EXPECT_EQ(d.m_dOverloadLevel, 0.0);
    EXPECT_EQ(d.m_fLastOverloadLevel, 0.0f);
    EXPECT_EQ(d.m_nLastOverloadTime, 0);
    first.logger.stop();
}

TEST_F(LongtermLogger, TheRatingIntervalIsSavedAtItsEndAndTheRestartedLoggerWaitsForTheNextOne) {
    CSPL_Statistics_data& d = first.logger.m_data;
    CDIN15905_block_info& din = d.m_DIN15905_block_info;
    first.sampleRate = 8000.0;
    first.bandsEnabled = 0;
    first.init(0);
    first.logger.m_startThreads = false;
    commands.PrepareLogger(0, 0.1, 100, 0.0, 8000.0);
    d.m_nDIN15905on = 1;
    din.m_blockLogging = 1;
    din.m_ratingInterval = 120.0;
    // 30 s into the minute, so the first interval of 120 s is cut short: it ends at 13:02:00 after
    // 90 s, on a full multiple of the interval.
    const CTime opened(2024, 5, 1, 13, 0, 30);
    ASSERT_EQ(first.openAt(opened), 1);
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 1, 13, 5, 0))) << "not running";
    first.start();
    // The first interval ends on the clock at 13:02:00; nothing is due before (not at the open).
    EXPECT_FALSE(commands.IsBlockSaveDue(opened));
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 1, 13, 1, 59)));
    EXPECT_TRUE(commands.IsBlockSaveDue(CTime(2024, 5, 1, 13, 2, 0)));
    std::vector<float> x(8000, 0.25f);
    // One second of samples gives blocks of 0.1 s, so there is something to save.
    first.process(x.data(), static_cast<int>(x.size()));
    ASSERT_GT(commands.GetBlockCount(0), 0);

    // The order matters: stopped, the logger takes no more blocks while they are written, and the
    // start afterwards empties it. Saving after the start would find no blocks.
    commands.StopBlockLogger();
    EXPECT_FALSE(commands.IsLoggerRunning());
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 1, 13, 2, 0))) << "stopped";
    commands.SaveBlock();
    commands.StartBlockLogger();
    commands.NoteRestartDuration(42);
    EXPECT_TRUE(commands.IsLoggerRunning());
    EXPECT_EQ(commands.GetBlockCount(0), 0);
    // One interval after 13:02:00. The time follows the clock grid and not the moment of the
    // restart, so delays do not add up.
    EXPECT_EQ(din.m_auto_next_save_time, CTime(2024, 5, 1, 13, 4, 0));
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 1, 13, 3, 59)));
    // The duration goes to two places, the logger's block info and the commands.
    EXPECT_EQ(din.m_startStopWriteMs, 42);
    EXPECT_EQ(commands.m_nLastRestartMs, 42u);
    ASSERT_EQ(first.logger.m_DIN15905_blocks.size(), 1u);
    CStringArray list;
    // The list holds file names without their folder, so the folder is joined on to find the file
    // below.
    ASSERT_EQ(LoadStringArray(JoinPath(din.m_folder, "blocks.list"), list), 0);
    ASSERT_EQ(list.GetSize(), 1);
    // The name begins with the number of the interval.
    EXPECT_EQ(list[0].Left(2), "1_");
    EXPECT_TRUE(std::filesystem::exists(JoinPath(din.m_folder, list[0]).GetString()));

    // Without block logging, or once the intervals have ended, nothing is due.
    din.m_blockLogging = 0;
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 2, 0, 0, 0)));
    din.m_blockLogging = 1;
    // Everything else would make a save due, so this state alone has to prevent it.
    din.m_state = -2;
    EXPECT_FALSE(commands.IsBlockSaveDue(CTime(2024, 5, 2, 0, 0, 0)));
    // Block logging is off again before the analyser stops.
    din.m_blockLogging = 0;
    first.stop();
}

TEST_F(LongtermLogger, TheDIN15905ReportAndExportWorkOnTheChosenFolder) {
    EXPECT_TRUE(commands.HasDIN15905Reports());
    // A folder of two rating intervals as the block logger leaves it.
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 3, 0, 3, 1000.0, 0.1, 100);
    logger_fixture::SetAllBlocks(s, 0.5);
    s.m_data.m_nDIN15905on = 1;
    s.m_data.m_DIN15905_block_info.m_folder = dir.file("din").c_str();
    std::filesystem::create_directories(dir.file("din"));
    s.m_data.m_startTime = CTime(2024, 5, 1, 10, 0, 0);
    // The interval start has to be given by hand, since no running logger sets it here.
    s.m_data.m_DIN15905_block_info.m_intervalStart = s.m_data.m_startTime;
    for (int i = 1; i <= 2; ++i) {
        // The stop time moves to 60 s and then to 120 s after the start, so the two intervals end
        // at different times. The blocks are the same both times.
        s.m_data.m_stopTime = s.m_data.m_startTime + CTimeSpan(60 * i);
        ASSERT_EQ(s.writeDIN15905Interval(), 0);
    }
    const CString folder = dir.file("din").c_str();
    commands.WriteDIN15905Report(folder);
    EXPECT_EQ(first.logger.m_reportFolder, folder);
    // The intervals were written by another object, so the logger must have read them from the
    // folder.
    EXPECT_EQ(first.logger.m_DIN15905_blocks.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("din/DIN15905.htm")));
    commands.ExportDIN15905Levels(folder);
    std::ifstream csv(dir.file("din/export.csv"));
    int lines = 0;
    for (std::string line; std::getline(csv, line);)
        lines += line.empty() ? 0 : 1;
    // 2 * 4 lines; the export adds no heading line.
    EXPECT_EQ(lines, 8) << "the four blocks of each interval file";

    // The reports work through the first channel's logger and are not on offer without it.
    engine.m_pAnalyser[0] = nullptr;
    EXPECT_FALSE(commands.HasDIN15905Reports());
}

TEST_F(LongtermLogger, TheWaveFileListOfASavedMeasurementNamesItsRecorderFiles) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 0, 3, 1000.0, 0.1, 100);
    for (int i = 0; i < 3; ++i) {
        CTimeMarker m;
        // The middle marker is of another type and must be left out. The entries are numbered
        // without a gap, so rec2.wav becomes number 2 of 2.
        m.m_type = i == 1 ? 1 : CSPL_Statistics_data::kWaveMarkerType;
        m.m_name.Format("rec%i.wav", i);
        s.m_data.m_markers.add(m);
    }
    const CString path = dir.file("waves.spl").c_str();
    ASSERT_EQ(s.SaveToIni_SPL(path, "", 0, 3), 0);
    EXPECT_EQ(commands.ExtractWaveFileList(path), "Wave recorder file list.Cnt=2\nWave recorder file "
                                                  "list.1=rec0.wav\nWave recorder file list.2=rec2.wav\n");
    // A measurement without markers gives an empty text, not a count of zero.
    EXPECT_EQ(commands.ExtractWaveFileList(Save("none.spl", 2)), "");
}

TEST_F(LongtermLogger, TheLoggerTakesTheEnginesInputKindWithTheVibrationSettings) {
    CSPL_Statistics_data& d = first.logger.m_data;
    engine.m_bVibration = 1;
    engine.m_VibroProcessor.m_settings.m_dSensitivityUser = 10.5;
    engine.m_VibroProcessor.m_settings.m_nIntegrationMode = 1;
    // The input kind and the settings are copied here, so what the engine has set before this call
    // is what counts.
    commands.PrepareLogger(0, 1.0, 10, 0.0, 48000.0);
    EXPECT_EQ(d.m_nInputMode, 1);
    EXPECT_EQ(d.m_vibroSettings.m_dSensitivityUser, 10.5);
    EXPECT_EQ(d.m_vibroSettings.m_nIntegrationMode, 1);
    // The saved measurement carries them for its report.
    logger_fixture::Build(first.logger, 2, 3, 0, 3, 1000.0, 0.1, 100);
    // Set again after Build, so the export does not depend on what the fixture leaves in this
    // field.
    d.m_nInputMode = 1;
    ASSERT_TRUE(commands.ExportAll(0, dir.file("vibration.spl").c_str()));
    CSPL_Statistics back;
    ASSERT_EQ(back.LoadFromIni_SPL(dir.file("vibration.spl").c_str(), "", 0, -1, 1), 0);
    EXPECT_EQ(back.m_data.m_nInputMode, 1);
    EXPECT_EQ(back.m_data.m_vibroSettings.m_dSensitivityUser, 10.5);

    engine.m_bVibration = 0;
    // The logger does not follow the engine by itself; it takes the change only when it is
    // prepared again.
    commands.PrepareLogger(0, 1.0, 10, 0.0, 48000.0);
    EXPECT_EQ(d.m_nInputMode, 0);
}

} // namespace
