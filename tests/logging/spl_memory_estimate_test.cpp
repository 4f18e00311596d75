/*
 * Checks the number of bytes an estimate gives for a statistics header: the points asked for,
 * times the level records per block, times the record size. With auto-save on, the block count is
 * at least one file plus its margin.
 */
#include "logging/spl_memory_estimate.h"

#include <gtest/gtest.h>

#include "logging/spl_statistics_data.h"

TEST(SPLMemoryEstimateTest, OneLevelRecordPerBandAndWidebandAndPointAndNoneForSkippedBands) {
    CSPL_Statistics_data header;
    header.m_nWidebandBlocks = 3;
    const int bands = header.getNumberOfBands();
    const CSPL_MemoryEstimate estimate(header);
    EXPECT_EQ(estimate.GetMemoryNeed(720, false),
              720LL * (bands + 3) * CSPL_Statistics_data::kBlockLevelsBytes);
    // With true as the second argument the bands drop out and the 3 wideband records remain.
    EXPECT_EQ(estimate.GetMemoryNeed(720, true), 720LL * 3 * CSPL_Statistics_data::kBlockLevelsBytes);
    EXPECT_EQ(estimate.GetMemoryNeed(0, false), 0);
    EXPECT_EQ(estimate.GetMemoryNeed(-5, false), 0);
}

TEST(SPLMemoryEstimateTest, AnAutoSavedRecordingNeedsTheBufferOfOneFileAndItsMargin) {
    CSPL_Statistics_data header;
    header.m_nWidebandBlocks = 3;
    header.m_bands.setNumberOfBands(30);
    header.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    header.m_dAutosaveInterval = 3600.0;
    header.m_dIntervalFast = 1.0;
    const CSPL_MemoryEstimate estimate(header);
    // Records per block here are 30 bands + 3 wideband = 33, and 3600.0 s / 1.0 s gives the file's
    // blocks.
    const int64_t record = CSPL_Statistics_data::kBlockLevelsBytes;
    // 3600 blocks per file and 240 of margin, more than the 720 points; more points than that count.
    EXPECT_EQ(estimate.GetMemoryNeed(720, false), 3840 * 33 * record);
    EXPECT_EQ(estimate.GetMemoryNeed(720, true), 3840 * 3 * record);
    EXPECT_EQ(estimate.GetMemoryNeed(100000, true), 100000 * 3 * record);
    // The header itself is not changed by an estimate.
    EXPECT_EQ(header.m_nDataBlocks, 100);
    EXPECT_EQ(header.getNumberOfBands(), 30);
}
