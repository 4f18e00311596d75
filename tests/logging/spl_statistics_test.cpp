/*
 * Exercises CSPL_Statistics without any audio: a test fills m_data, calls prepare and start or
 * startAt where it needs them, then sets block counts and records by hand and reads the outcome
 * back. The subjects are the alignment of the first period, the split of samples into blocks,
 * state changes, allocation, ring addressing and the final auto save. prepare takes its default
 * folder from the global folder tree, so the fixture installs one, and message boxes are captured
 * as text so that failures can be compared.
 */
#include "logging/spl_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

class SplStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        SetAppFolderTree(nullptr);
    }
    TempDir dir{"spl_stats"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
    std::vector<std::string>& messages = boxes.texts;
};

TEST_F(SplStatisticsTest, FirstPeriodIsAlignedToTheClock) {
    // 10:17:30 is 1050 s past the last half hour, which leaves 1800 - 1050 = 750 s.
    EXPECT_EQ(CSPL_Statistics::FirstPeriodLength(CTime(2024, 5, 1, 10, 17, 30), 1800.0), 750.0);
    // Exactly on a boundary the result is a whole period, not zero.
    EXPECT_EQ(CSPL_Statistics::FirstPeriodLength(CTime(2024, 5, 1, 10, 30, 0), 1800.0), 1800.0);
    EXPECT_EQ(CSPL_Statistics::FirstPeriodLength(CTime(2024, 5, 1, 23, 59, 0), 3600.0), 60.0);

    CSPL_Statistics s;
    s.m_data.m_dSampleRate = 48000.0;
    s.m_data.m_dIntervalFast = 0.1;
    s.m_data.m_dAutosaveInterval = 1800.0;
    s.m_data.m_dLongtermDuration = 3600.0;
    ASSERT_EQ(s.prepare(), 1);
    s.startAt(CTime(2024, 5, 1, 10, 17, 30));
    EXPECT_TRUE(s.isRunning());
    EXPECT_EQ(s.m_data.m_dFirstPeriodLength, 750.0);
    EXPECT_EQ(s.m_data.m_nFastIntervalsToFirstPeriodEnd, 7500);
    EXPECT_EQ(s.m_data.m_nLongtermDurationSamples, 3600LL * 48000);
    EXPECT_EQ(s.m_data.m_startTimeBlock, CTime(2024, 5, 1, 10, 17, 30));
    EXPECT_EQ(s.getSamplesLeft(), 4800);
    EXPECT_NE(s.m_workerThread, nullptr);
    EXPECT_NE(s.m_triggerThread, nullptr);
}

TEST_F(SplStatisticsTest, SampleClockKeepsTheMeanBlockLength) {
    CSPL_Statistics s;
    s.m_data.m_dSampleRate = 44100.0;
    s.m_data.m_dIntervalFast = 0.125;
    s.startFastBlock();
    std::vector<int64_t> lengths;
    int64_t total = 0;
    for (int i = 0; i < 1000000; ++i) {
        const int64_t n = s.getSamplesLeft();
        if (i < 4)
            lengths.push_back(n);
        total += n;
        s.consumeSamples(n);
        EXPECT_EQ(s.getSamplesInBlock(), n);
        s.startFastBlock();
    }
    // A block is 5512.5 samples long on average; the fraction carries over, so the lengths
    // alternate instead of losing half a sample each time. A million blocks give 5512500000,
    // beyond 32 bits.
    EXPECT_EQ(lengths, (std::vector<int64_t>{5512, 5513, 5512, 5513}));
    EXPECT_EQ(total, 5512500000LL);
    EXPECT_EQ(s.m_samplesProcessed.load(), 5512500000LL);

    // An overshoot of the previous block shortens the next one.
    CSPL_Statistics t;
    t.m_data.m_dSampleRate = 48000.0;
    t.m_data.m_dIntervalFast = 0.1;
    t.startFastBlock();
    EXPECT_EQ(t.getSamplesLeft(), 4800);
    t.consumeSamples(4900);
    t.startFastBlock();
    // 100 samples too many were consumed, so the next block gets 4800 - 100.
    EXPECT_EQ(t.getSamplesLeft(), 4700);
    EXPECT_EQ(t.getSamplesInBlock(), 0);
}

TEST_F(SplStatisticsTest, StatesStopAndStoredData) {
    CSPL_Statistics s;
    EXPECT_EQ(s.getState(), 0);
    s.m_data.m_dSampleRate = 48000.0;
    ASSERT_EQ(s.prepare(), 1);
    s.start();
    s.m_data.m_nDataBlocksCnt = 5;
    // Blocks of a running logger don't count as stored; they do once it is stopped.
    EXPECT_FALSE(s.hasStoredData());
    s.stop();
    EXPECT_EQ(s.getState(), 3);
    EXPECT_TRUE(s.hasStoredData());
    const CTime first(1000);
    s.m_data.m_stopTime = first;
    // A second stop must not move the stop time, which the fixed value makes visible.
    s.stop();
    EXPECT_EQ(s.m_data.m_stopTime, first);
    s.finish();
    EXPECT_EQ(s.m_data.m_nIdMagic, 0);
    s.close();
    EXPECT_EQ(s.getState(), 4);
    EXPECT_EQ(s.m_data.m_nBlocksAllocated, 0);
    EXPECT_FALSE(s.hasStoredData());
    EXPECT_EQ(s.getBlock(0), nullptr);
}

TEST_F(SplStatisticsTest, FindWideband) {
    CSPL_Statistics s;
    for (int i = 0; i < 3; ++i)
        s.m_data.m_widebandConfig[i].weighting = i;
    EXPECT_EQ(s.findWideband(1), 1);
    EXPECT_EQ(s.findWideband(7), -1);
    s.m_data.m_nWidebandBlocks = 1;
    // Slot 1 still holds weighting 1, but the search ends at m_nWidebandBlocks.
    EXPECT_EQ(s.findWideband(1), -1);
    EXPECT_EQ(s.findWideband(0), 0);
}

TEST_F(SplStatisticsTest, PrepareReallocatesAndSetsZAC) {
    CSPL_Statistics s;
    s.m_data.m_widebandConfig[0].weighting = 7;
    ASSERT_EQ(s.prepare(), 1);
    EXPECT_EQ(s.m_data.m_nBlocksAllocated, 100);
    EXPECT_EQ(s.m_data.m_widebandConfig[0].weighting, 0);
    EXPECT_EQ(s.m_data.m_widebandConfig[2].weighting, 2);
    EXPECT_EQ(s.m_data.m_strAutosaveFolder, GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM));
    CSPL_Block* kept = s.getBlock(0);
    // Marks the configuration: with unchanged sizes the next prepare must keep both the memory and
    // this value, whereas the first one replaced the 7 by 0.
    s.m_data.m_widebandConfig[0].weighting = 5;
    ASSERT_EQ(s.prepare(), 1);
    EXPECT_EQ(s.getBlock(0), kept);
    EXPECT_EQ(s.m_data.m_widebandConfig[0].weighting, 5);
    s.m_data.m_bands.setNumberOfBands(30);
    ASSERT_EQ(s.prepare(), 1);
    EXPECT_EQ(s.m_data.m_nBandsAllocated, 30);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SplStatisticsTest, AllocationBeyondMemoryFailsWithItsMessage) {
    // The largest int64 overflows once multiplied by a block size, 2^40 blocks are more than can
    // be allocated, and 0 is no ring at all; all three must end in the same single message.
    for (int64_t blocks : {std::numeric_limits<int64_t>::max(), int64_t{1} << 40, int64_t{0}}) {
        messages.clear();
        CSPL_Statistics s;
        s.m_data.m_nDataBlocks = blocks;
        EXPECT_EQ(s.prepare(), 0) << blocks;
        EXPECT_EQ(s.m_data.m_nBlocksAllocated, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Failed to allocate Memory #3248456");
    }
}

TEST_F(SplStatisticsTest, RingAddressingWrapsAndStaysInside) {
    CSPL_Statistics s;
    s.m_data.m_nDataBlocks = 10;
    s.m_data.m_bands.setNumberOfBands(2);
    ASSERT_EQ(s.prepare(), 1);
    CSPL_BlockLevels r;
    // 35 blocks go into 10 slots: block k lands in slot k % 10, and the ring ends up holding
    // blocks 25 to 34.
    for (int64_t k = 0; k < 35; ++k) {
        r.energyBlock = static_cast<double>(k);
        // With -1 as the wideband the next index picks a band; below, -1 as the band picks
        // wideband 2.
        s.setBlockRecord(k, -1, 1, r);
        r.rmsFast = static_cast<double>(k);
        s.setBlockRecord(k, 2, -1, r);
        s.getBlock(k)->samples = 100 + k;
    }
    s.m_data.m_nDataBlocksCnt = 35;
    EXPECT_EQ(s.getBlockRecord(34, -1, 1).energyBlock, 34.0);
    EXPECT_EQ(s.getBlockRecord(4, -1, 1).energyBlock, 34.0); // same slot
    EXPECT_EQ(s.getBlockRecord(34, 2, -1).rmsFast, 34.0);
    // A wideband index beyond the count reads wideband 0, an absent band a cleared record.
    EXPECT_EQ(s.getBlockRecord(34, 9, -1).rmsFast, 0.0);
    // 1e99 is the minimum of a cleared record, so that a real level can only lower it.
    EXPECT_EQ(s.getBlockRecord(34, 0, 5).splMin, 1e99);
    EXPECT_EQ(s.getBlockSamples(33), 133);
    EXPECT_EQ(s.getBlockSamples(-1), 0);
    EXPECT_EQ(s.sumSamples(30, 34), 130 + 131 + 132 + 133 + 134);
    // Both ends are inclusive and are pulled back to the last block, 34, when they lie beyond it.
    EXPECT_EQ(s.sumSamples(34, 99), 134);
    EXPECT_EQ(s.sumSamples(50, 34), 134);
    // The energy is a sum over the block's samples, so the RMS is the root of 34 / (100 + 34).
    EXPECT_NEAR(s.getBandRms(34, 1), std::sqrt(34.0 / 134.0), 1e-15);
    EXPECT_EQ(s.getBandRms(34, 7), 0.0);
}

TEST_F(SplStatisticsTest, FinishSavesTheCurrentAutoSaveFile) {
    CSPL_Statistics s;
    s.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    s.m_data.m_dAutosaveInterval = 60.0;
    s.m_data.m_dIntervalFast = 0.1;
    s.m_data.m_dSampleRate = 8000.0;
    ASSERT_EQ(s.prepare(), 1);
    // 60 s of 0.1 s blocks are 600 a file; the ring is 240 blocks larger.
    EXPECT_EQ(s.m_data.m_nBlocksAllocated, 840);
    s.startAt(CTime(2024, 5, 1, 13, 0, 30));
    std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> saves;
    s.m_saveToIni = [&saves](CSPL_Statistics& logger, const CString& path, int64_t first, int64_t count) {
        EXPECT_EQ(logger.m_data.m_autosaveInProgress.load(), 1);
        saves.push_back({path.GetString(), {first, count}});
        return 0;
    };
    s.m_data.m_nDataBlocksCnt = 250;
    s.finish();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].second, std::make_pair(int64_t{0}, int64_t{250}));
    EXPECT_NE(saves[0].first.find("/Autosave_ch-1_"), std::string::npos);
    // The period from 13:00:30 ends on the full minute, so the block times span 30 s although 250
    // blocks last 25 s.
    EXPECT_EQ((s.m_data.m_stopTimeBlock - s.m_data.m_startTimeBlock).GetTotalSeconds(), 30);
    EXPECT_EQ(s.m_data.m_nBlocksSavedEarlier, 250);
    EXPECT_EQ(s.m_data.m_autosaveInProgress.load(), 0);
    EXPECT_EQ(s.m_data.m_nIdMagic, 0);

    // While the worker saves, the final save is skipped.
    CSPL_Statistics busy;
    busy.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    busy.m_data.m_nDataBlocksCnt = 5;
    busy.m_data.m_autosaveInProgress = 1;
    bool called = false;
    busy.m_saveToIni = [&called](CSPL_Statistics&, const CString&, int64_t, int64_t) {
        called = true;
        return 0;
    };
    busy.finish();
    EXPECT_FALSE(called);
}

} // namespace
