/*
 * Writes short test waves and checks the levels computed from them, once through the analyser
 * object and once through the call that fills a summary. On the analyser, path and mode are set
 * first, open() then builds one level analyser per channel, and process() runs the samples through
 * them. The summary call does this in one step and returns 0 even for files it cannot evaluate, so
 * only the summary's contents tell the two outcomes apart. The fixture keeps the files and the
 * folder tree in a temporary folder.
 */
#include "file_evaluation/evaluate_wave_file_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "file_evaluation/audio_file_level_analyzer.h"
#include "noise_reports/records/level_summary.h"
#include "tests/audio/wave_builder.h"
#include "tests/audio/wave_test_util.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

namespace {

class RecorderFileLevels : public ::testing::Test {
protected:
    TempDir dir{"levels"};
    ScopedFolderTreeRoot root{dir.path()};
};

// A summary field of -1.0 means not set. The fields hold linear values rather than dB, so a
// measured level cannot be mistaken for it.
void ExpectUnset(const CLevelSummary& s) {
    for (double v : {s.LAEQ, s.LCEQ, s.LZEQ, s.LAFMAX, s.LAFTEQ, s.CPEAK, s.LASMAX})
        EXPECT_EQ(v, -1.0);
}

} // namespace

TEST_F(RecorderFileLevels, TheScaleChunkMultipliesTheStoredSamples) {
    const std::string file = dir.file("recorder.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 1, 480000, Sine(1000, 0.1, 48000), 0.5));
    CAudioFileLevelAnalyzer a;
    a.m_filePath = file.c_str();
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(a.m_levelAnalyzers.size(), 1u);
    // The 480000 frames last 10 s at 48000 Hz, and 11 blocks are reserved, one more than the whole
    // seconds.
    EXPECT_EQ(a.m_levelAnalyzers[0]->logger.m_data.m_nDataBlocks, 11);
    ASSERT_EQ(a.process(nullptr, nullptr), 0);
    const double la = 20.0 * std::log10(a.m_levelAnalyzers[0]->meterSlots[3]->rmsTotal);
    EXPECT_NEAR(la, -20.0, 0.1);
}

TEST_F(RecorderFileLevels, TheSummaryHoldsTheWholeFileOfTheFirstChannel) {
    // Stored with "scal" 0.5: multiplying by the scale gives -20 dB, dividing would give -32 dB.
    const std::string file = dir.file("recorder.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 2, 480000, Sine(1000, 0.1, 48000), 0.5));
    CLevelSummary summary;
    EXPECT_EQ(EvaluateWaveFileLevels(file.c_str(), &summary), 0);
    // The summary is linear.
    EXPECT_NEAR(20.0 * std::log10(summary.LAEQ), -20.0, 0.1);
    EXPECT_NEAR(20.0 * std::log10(summary.LZEQ), -20.0, 0.1);
    EXPECT_NEAR(20.0 * std::log10(summary.LAFMAX), -20.0, 0.2);
    // The same file without a summary is only evaluated.
    EXPECT_EQ(EvaluateWaveFileLevels(file.c_str(), nullptr), 0);
}

TEST_F(RecorderFileLevels, FilesThatCannotBeEvaluatedLeaveTheSummaryUnset) {
    CLevelSummary summary;
    // A value from earlier use must not survive: the call has to put -1 over this 5.0 although the
    // file is missing.
    summary.LAEQ = 5.0;
    EXPECT_EQ(EvaluateWaveFileLevels(dir.file("missing.wav").c_str(), &summary), 0);
    ExpectUnset(summary);
    for (const BadWaveFile& bad : BadWaveFiles()) {
        const std::string file = dir.file("bad.wav");
        WriteBytes(file, bad.bytes);
        CLevelSummary s;
        EXPECT_EQ(EvaluateWaveFileLevels(file.c_str(), &s), 0) << bad.name;
        ExpectUnset(s);
    }
    EXPECT_EQ(EvaluateWaveFileLevels(dir.file("missing.wav").c_str(), nullptr), 0);
}

TEST_F(RecorderFileLevels, AShortLastBlockAddsNoSilence) {
    // 2.2 s: twelve blocks and a short one of 7296 frames, which padding would fill up with 896 zeros.
    const std::string file = dir.file("short.wav");
    ASSERT_TRUE(WriteTestWave(file, 48000, 2, 105600, Sine(1000, 0.1, 48000)));
    CAudioFileLevelAnalyzer a;
    a.m_filePath = file.c_str();
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(a.process(nullptr, nullptr), 0);
    ASSERT_EQ(a.m_levelAnalyzers.size(), 2u);
    for (const auto& analyser : a.m_levelAnalyzers) {
        // Filling up the last block would count 13 * 8192 = 106496 samples instead of 105600.
        EXPECT_EQ(analyser->meterSlots[1]->samplesTotal, 105600);
        EXPECT_NEAR(20.0 * std::log10(analyser->meterSlots[1]->rmsTotal), -20.0, 0.1);
    }
}

TEST_F(RecorderFileLevels, EveryChannelsLevelAnalyserTakesTheMode) {
    const std::string file = dir.file("stereo.wav");
    ASSERT_TRUE(WriteTestWave(file, 16000, 2, 16000, Sine(1000, 0.1, 16000)));
    for (int mode : {0, 2}) {
        CAudioFileLevelAnalyzer a;
        a.m_filePath = file.c_str();
        // The mode is set before open(), because the level analysers that receive it are created
        // there.
        a.m_mode = mode;
        ASSERT_EQ(a.open(), 0);
        ASSERT_EQ(a.m_levelAnalyzers.size(), 2u);
        for (const auto& analyser : a.m_levelAnalyzers)
            EXPECT_EQ(analyser->m_outputMode, mode);
    }
}
