/*
 * Saves a small level measurement to a file and loads it into a fresh analyser, which must take
 * over the rate and band limits and evaluate all the blocks at once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/folder_tree.h"
#include "logging/terzanalyzer.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(TerzanalyzerLoadFile, TakesTheFilesSetUpAndEvaluatesItsWholeRange) {
    TempDir dir("terz_load");
    CFolderTree tree(CString(dir.path().c_str()), 0);
    SetAppFolderTree(&tree);
    CapturedMessageBoxes boxes;
    const CString path(dir.file("m.spl").c_str());
    {
        CSPL_Statistics s;
        // Five blocks of 0.1 s, so 44100 x 0.1 = 4410 samples each; every level is then set to
        // 0.1, which the range summary must give back.
        logger_fixture::Build(s, 5, 3, 0, 3, 44100.0, 0.1, 4410);
        logger_fixture::SetAllBlocks(s, 0.1);
        s.m_data.m_bands.frequencyMin = 50.0;
        s.m_data.m_bands.frequencyMax = 8000.0;
        ASSERT_EQ(s.SaveToIni_SPL(path, "", 0, 5), 0);
    }
    auto a = std::make_unique<CTerzanalyzer>();
    EXPECT_EQ(a->loadFile(CString(dir.file("none.spl").c_str()), ""), -1);
    ASSERT_EQ(a->loadFile(path, ""), 0);
    EXPECT_EQ(a->sampleRate, 44100.0);
    EXPECT_EQ(a->frequencyLow, 50.0);
    EXPECT_EQ(a->frequencyHigh, 8000.0);
    EXPECT_EQ(a->bandsPerOctave, 3);
    EXPECT_EQ(a->logger.m_data.m_nDataBlocksCnt.load(), 5);
    EXPECT_EQ(a->resultState, 0);
    EXPECT_NEAR(a->rangeSummary.LZEQ, 0.1, 1e-6);
    EXPECT_NEAR(a->rangeSummary.LAEQ, 0.1, 1e-6);
    // A running logger refuses the load with -100, a code distinct from the -1 of a file that is
    // not there.
    a->logger.m_state = CSPL_Statistics::kStateRunning;
    EXPECT_EQ(a->loadFile(path, ""), -100);
    a->logger.m_state = CSPL_Statistics::kStateStopped;
    SetAppFolderTree(nullptr);
}

} // namespace
