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
    EXPECT_EQ(estimate.GetMemoryNeed(720, true), 720LL * 3 * CSPL_Statistics_data::kBlockLevelsBytes);
    EXPECT_EQ(estimate.GetMemoryNeed(0, false), 0);
    EXPECT_EQ(estimate.GetMemoryNeed(-5, false), 0);
}
