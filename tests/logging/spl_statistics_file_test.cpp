/*
 * Checks how CSPL_Statistics saves its blocks, loads them, merges them and exports them as tables.
 * A save makes an ini file with the header and three companions beside it, .bin, .binX and .bin1,
 * and a load needs them all in step. The tests compare records bit for bit, damage or remove
 * single files, and limit the disk space to see that old files survive a failed write. Each test
 * works in a temporary folder that the fixture registers as the folder tree, and messages are
 * captured instead of shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_file_io.h"
#include "noise_reports/records/level_result.h"
#include "platform/system/checked_file.h"
#include "platform/system/profile.h"
#include "room/wizard_level_settings.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class SplStatisticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        SetAppFolderTree(nullptr);
        // A failed ASSERT can leave a test while a fault is armed, which would then hit the next
        // test.
        DisarmIoFaults();
    }
    CString path(const char* name) const { return CString(dir.file(name).c_str()); }
    // A logger of n blocks, 3 widebands and 2 bands, block k at the level 0.01 x (k + 1).
    static void Fill(CSPL_Statistics& s, int64_t n, int64_t ring) {
        logger_fixture::Build(s, ring, 3, 2, 3, 1000.0, 0.1, 100);
        // The count is set apart from the ring size: all ring slots hold levels, but only n of
        // them count as recorded. With n = 0 the logger is empty although its ring is filled.
        s.m_data.m_nDataBlocksCnt = n;
        for (int64_t k = 0; k < ring; ++k)
            logger_fixture::SetAll(s, k, 0.01 * static_cast<double>(k + 1));
    }
    // A missing file reads as an empty string, so two missing files would compare equal.
    static std::string Bytes(const CString& p) {
        std::ifstream in(p.GetString(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    TempDir dir{"spl_file"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
};

TEST_F(SplStatisticsFileTest, SaveAndLoadKeepEveryRecordBitForBit) {
    CSPL_Statistics s;
    Fill(s, 6, 6);
    // Nine decimals in a single statistic show whether a value went through a shortened form on
    // the way.
    s.getBlock(2)->levels[1].sampleStats.maximum = 0.123456789;
    ASSERT_EQ(s.SaveToIni_SPL(path("a.spl"), "", 0, 6), 0);
    CSPL_Statistics t;
    ASSERT_EQ(t.LoadFromIni_SPL(path("a.spl"), "", 0, 0, 1), 0);
    ASSERT_EQ(t.m_data.m_nDataBlocksCnt.load(), 6);
    for (int64_t k = 0; k < 6; ++k)
        for (int r = 0; r < 5; ++r) {
            const CSPL_BlockLevels& a = s.getBlock(k)->levels[r];
            const CSPL_BlockLevels& b = t.getBlock(k)->levels[r];
            // Compares seven doubles and four CSPL_LevelStats in one run of memory from
            // energyTotal on, so it depends on the order of the members in CSPL_BlockLevels.
            EXPECT_EQ(
                std::memcmp(&a.energyTotal, &b.energyTotal, sizeof(double) * 7 + sizeof(CSPL_LevelStats) * 4),
                0)
                << k << " " << r;
        }
    EXPECT_EQ(t.getBlock(2)->levels[1].sampleStats.maximum, 0.123456789);
    // Six blocks of 100 samples.
    EXPECT_EQ(t.m_samplesProcessed.load(), 600);
    // A save that starts at block 0 also writes the level result file into the same folder.
    EXPECT_TRUE(FileExistsLong(
        JoinPath(CString(dir.path().c_str()), CLevelResult::getFileName(s.m_data.m_nChannel))));
}

// A file merged into an aggregate is loaded without its per-sample statistics: the block levels are
// the full load's bit for bit, the statistics cleared, and the aggregate made from it is the same.
TEST_F(SplStatisticsFileTest, ALevelsOnlyLoadGivesTheSameLevelsAndTheSameAggregate) {
    CSPL_Statistics s;
    Fill(s, 12, 12);
    // A statistic that differs from its cleared value, so that the two kinds of load can be told
    // apart.
    s.getBlock(4)->levels[2].fastStats.maximum = 0.5;
    ASSERT_EQ(s.SaveToIni_SPL(path("a.spl"), "", 0, 12), 0);
    CSPL_Statistics full, levels;
    levels.m_loadLevelsOnly = true;
    ASSERT_EQ(full.LoadFromIni_SPL(path("a.spl"), "", 0, 0, 1), 0);
    ASSERT_EQ(levels.LoadFromIni_SPL(path("a.spl"), "", 0, 0, 1), 0);
    ASSERT_EQ(levels.m_data.m_nDataBlocksCnt.load(), 12);
    EXPECT_EQ(full.getBlock(4)->levels[2].fastStats.maximum, 0.5);
    EXPECT_EQ(levels.getBlock(4)->levels[2].fastStats.maximum, CSPL_BlockLevels().fastStats.maximum);
    for (int64_t k = 0; k < 12; ++k)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(std::memcmp(&full.getBlock(k)->levels[r].energyTotal,
                                  &levels.getBlock(k)->levels[r].energyTotal, sizeof(double) * 7),
                      0)
                << k << " " << r;
    EXPECT_EQ(levels.m_samplesProcessed.load(), full.m_samplesProcessed.load());
    CSPL_Statistics fromFull, fromLevels;
    // Blocks of 0.1 s into 0.4 s make groups of 4, so 12 blocks give 3.
    full.CopyDecimate(&fromFull, 0, 0.4, -1, -1, nullptr);
    levels.CopyDecimate(&fromLevels, 0, 0.4, -1, -1, nullptr);
    ASSERT_EQ(fromFull.m_data.m_nDataBlocksCnt.load(), 3);
    ASSERT_EQ(fromLevels.m_data.m_nDataBlocksCnt.load(), 3);
    for (int64_t k = 0; k < 3; ++k) {
        EXPECT_EQ(fromFull.getBlock(k)->samples, fromLevels.getBlock(k)->samples);
        // This time the statistics are compared too. The 0.5 set in block 4 is known only to the
        // full load, so the two aggregates match only if it does not carry over.
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(std::memcmp(&fromFull.getBlock(k)->levels[r].energyTotal,
                                  &fromLevels.getBlock(k)->levels[r].energyTotal,
                                  sizeof(double) * 7 + sizeof(CSPL_LevelStats) * 4),
                      0)
                << k << " " << r;
    }
}

// The merge of a file read a window at a time gives the blocks, counts and write index of the merge of
// the file loaded whole: windows of whole groups, the last group left short, the unfinished last block,
// a destination that fills up, a file whose samples end early, a window boundary at the file's end.
TEST_F(SplStatisticsFileTest, AMergeByWindowsMakesTheBlocksOfAMergeOfTheWholeFile) {
    struct Case {
        int64_t blocks;
        double interval;
        int64_t capacity;
        bool unfinished;
        int64_t samplesKept;
    } cases[] = {
        {1300, 0.6, 400, false, -1},  // groups of 6 over three windows and a short last group
        {1100, 0.25, 600, false, -1}, // ratio 2.5: groups of 3
        {1025, 0.1, 1100, false, -1}, // one block per group, the last block alone after two windows
        {1030, 0.6, 400, true, -1},   // the unfinished last block is dropped
        {1300, 0.6, 50, false, -1},   // the destination is full after 47 blocks
        {1300, 0.6, 400, false, 700}, // the samples end inside the second window
        {5, 0.2, 10, false, -1},      // less than one window
    };
    for (const Case& c : cases) {
        CSPL_Statistics s;
        Fill(s, c.blocks, c.blocks);
        for (int64_t k = 0; k < c.blocks; ++k) {
            // The periods 7, 13 and 5 do not fit the group sizes, so neighbouring groups differ
            // and a shifted or repeated block shows in the result.
            s.getBlock(k)->samples = 100 + k % 7;
            s.getBlock(k)->levels[1].rmsFast = 0.001 * static_cast<double>(k % 13);
            s.getBlock(k)->levels[2].splMin = -0.002 * static_cast<double>(k % 5);
        }
        if (c.unfinished)
            s.getBlock(c.blocks - 1)->levels[0].splMax = -1e99;
        ASSERT_EQ(s.SaveToIni_SPL(path("w.spl"), "", 0, c.blocks), 0);
        // Each sample count in bin1 takes 8 bytes, so this keeps the first samplesKept counts.
        if (c.samplesKept >= 0)
            std::filesystem::resize_file(dir.file("w.bin1"), static_cast<uintmax_t>(c.samplesKept * 8));
        CSPL_Statistics dest[2];
        for (CSPL_Statistics& d : dest) {
            d.m_data.copySettings(s.m_data);
            // The capacity has to be set after copySettings, which may bring the source's own, and
            // before allocateBlocks.
            d.m_data.m_nDataBlocks = c.capacity;
            ASSERT_TRUE(d.allocateBlocks());
            d.m_data.m_nDataBlocksCnt = 0;
        }
        // The path the merge replaces: the whole file loaded, then merged; both after 3 blocks of another.
        CSPL_Statistics whole, windows;
        whole.m_loadLevelsOnly = true;
        ASSERT_EQ(whole.LoadFromIni_SPL(path("w.spl"), "", 0, -1, 0), 0);
        int64_t expected = 0, got = 0;
        // Both merges start writing at index 3, as if three blocks were already there, and report
        // the next free index.
        whole.CopyDecimate(&dest[0], 3, c.interval, -1, -1, &expected);
        ASSERT_EQ(windows.MergeFileInto(path("w.spl"), &dest[1], 3, c.interval, &got), 0);
        EXPECT_EQ(got, expected) << c.blocks << " " << c.interval;
        // The start index itself would mean that neither merge wrote a block.
        EXPECT_GT(got, 3) << c.blocks;
        EXPECT_EQ(dest[1].m_data.m_nDataBlocksCnt.load(), dest[0].m_data.m_nDataBlocksCnt.load());
        EXPECT_EQ(dest[1].m_data.m_dIntervalFast, dest[0].m_data.m_dIntervalFast);
        // The reader that went by windows must also end with the counts and times of one that
        // loaded everything.
        EXPECT_EQ(windows.m_data.m_nDataBlocksCnt.load(), whole.m_data.m_nDataBlocksCnt.load());
        EXPECT_EQ(windows.m_data.m_stopTimeBlock, whole.m_data.m_stopTimeBlock);
        EXPECT_EQ(windows.m_samplesProcessed.load(), whole.m_samplesProcessed.load());
        // Runs over the whole capacity, so the three blocks before the start and the free ones
        // after the end are checked for stray writes as well.
        for (int64_t k = 0; k < c.capacity; ++k) {
            // ASSERT stops at the first difference; EXPECT could report hundreds of blocks.
            ASSERT_EQ(dest[1].getBlock(k)->samples, dest[0].getBlock(k)->samples) << c.blocks << " " << k;
            for (int r = 0; r < 5; ++r)
                ASSERT_EQ(std::memcmp(&dest[1].getBlock(k)->levels[r].energyTotal,
                                      &dest[0].getBlock(k)->levels[r].energyTotal,
                                      sizeof(double) * 7 + sizeof(CSPL_LevelStats) * 4),
                          0)
                    << c.blocks << " " << k << " " << r;
        }
    }
    CSPL_Statistics dest, t;
    int64_t next = 5;
    // A missing file must leave the write index alone, so that the caller can go on with the next
    // file at the same place.
    EXPECT_EQ(t.MergeFileInto(path("missing.spl"), &dest, 5, 0.6, &next), -1);
    EXPECT_EQ(next, 5);
}

// A save replaces what the file held as a whole: over a larger file with a section of its own it writes
// the same bytes as into a folder where the file did not exist.
TEST_F(SplStatisticsFileTest, SavingOverAFileWritesTheBytesOfANewFile) {
    const CString root(dir.path().c_str());
    CreateDirectoryLong(JoinPath(root, "new"));
    CreateDirectoryLong(JoinPath(root, "over"));
    const CString fresh = JoinPath(JoinPath(root, "new"), "x.spl");
    const CString over = JoinPath(JoinPath(root, "over"), "x.spl");
    CSPL_Statistics big;
    // Nine blocks against the four saved later, so leftovers of the longer file would show at its
    // end.
    Fill(big, 9, 9);
    big.m_data.m_nDIN15905on = 1;
    ASSERT_EQ(big.SaveToIni_SPL(over, "", 0, 9), 0);
    CIniWriter(over).WriteInt("Foreign", "Key", 1);
    ForgetPrivateProfile(over);
    // Two loggers alike: a save from block 0 evaluates the blocks for the level file, which sets
    // "Samples processed" for the next save.
    CSPL_Statistics s, t;
    Fill(s, 4, 4);
    Fill(t, 4, 4);
    ASSERT_EQ(s.SaveToIni_SPL(fresh, "", 0, 4), 0);
    ASSERT_EQ(t.SaveToIni_SPL(over, "", 0, 4), 0);
    const std::string expected = Bytes(fresh);
    // Guards against comparing two empty strings, and shows that the file holds the four new
    // blocks.
    EXPECT_NE(expected.find("Data blocks cnt=4\n"), std::string::npos);
    EXPECT_EQ(Bytes(over), expected);
    EXPECT_EQ(Bytes(SplCompanionPath(over, "bin")), Bytes(SplCompanionPath(fresh, "bin")));
}

TEST_F(SplStatisticsFileTest, SavingNoBlocksWritesHeaderDebugAndEmptyCompanions) {
    CSPL_Statistics s;
    Fill(s, 0, 4);
    ASSERT_EQ(s.SaveToIni_SPL(path("empty.spl"), "", 0, 0), 0);
    CIniReader ini(path("empty.spl"));
    // The default of -7 tells a key that is missing from one that holds 0.
    EXPECT_EQ(ini.ReadInt64("info", "Data blocks cnt", -7), 0);
    EXPECT_EQ(ini.ReadInt64("Debug", "Samples processed", -7), 0);
    // An empty save still creates all three companions, because a load treats a missing one as an
    // error.
    for (const char* ext : {"empty.bin", "empty.binX", "empty.bin1"}) {
        EXPECT_TRUE(FileExistsLong(path(ext))) << ext;
        EXPECT_EQ(GetFileSizeBytes(dir.file(ext)), 0) << ext;
    }
    EXPECT_TRUE(FileExistsLong(
        JoinPath(CString(dir.path().c_str()), CLevelResult::getFileName(s.m_data.m_nChannel))));
}

TEST_F(SplStatisticsFileTest, SaveFromARingPositionWrapsAndNumbersFromZero) {
    CSPL_Statistics s;
    Fill(s, 10, 10);
    s.m_binaryRecordsOn = 0; // text form: one section per block
    s.m_binarySamplesOn = 0;
    // Five blocks from slot 7 of a ring of 10 are the slots 7, 8, 9, 0 and 1. In the file they are
    // numbered 0 to 4.
    ASSERT_EQ(s.SaveToIni_SPL(path("wrap.spl"), "", 7, 5), 0);
    CIniReader ini(path("wrap.spl"));
    EXPECT_EQ(ini.ReadInt64(" Data 0", "Samples", -1), 100);
    EXPECT_EQ(ini.ReadInt64(" Data 4", "Samples", -1), 100);
    // Section 5 must not exist, so the default comes back.
    EXPECT_EQ(ini.ReadInt64(" Data 5", "Samples", -1), -1);
    CSPL_Statistics t;
    ASSERT_EQ(t.LoadFromIni_SPL(path("wrap.spl"), "", 0, 0, 1), 0);
    ASSERT_EQ(t.m_data.m_nDataBlocksCnt.load(), 5);
    const int64_t slots[] = {7, 8, 9, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(t.getBlock(i)->levels[0].rmsFast, 0.01 * static_cast<double>(slots[i] + 1), 1e-9) << i;
}

TEST_F(SplStatisticsFileTest, SectionNamesFollowThePrefix) {
    struct Case {
        const char* prefix;
        const char* info;
        const char* debug;
    } cases[] = {{"", "info", "Debug"}, {"P", "P info", "P.Debug"}};
    for (const Case& c : cases) {
        CSPL_Statistics s;
        Fill(s, 1, 1);
        const CString file = path((std::string(c.prefix) + "x.spl").c_str());
        // Starting at 1 instead of 0 leaves out the evaluation for the level file, so "Samples
        // processed" is still 0.
        ASSERT_EQ(s.SaveToIni_SPL(file, c.prefix, 1, 1), 0);
        CIniReader ini(file);
        EXPECT_EQ(ini.ReadInt64(c.info, "Data blocks cnt", -1), 1) << c.prefix;
        EXPECT_EQ(ini.ReadInt64(c.debug, "Samples processed", -1), 0) << c.prefix;
    }
}

TEST_F(SplStatisticsFileTest, AnUnfinishedLastBlockIsDropped) {
    CSPL_Statistics s;
    Fill(s, 4, 4);
    s.getBlock(3)->levels[0].splMax = -1e99;
    ASSERT_EQ(s.SaveToIni_SPL(path("open.spl"), "", 0, 4), 0);
    CSPL_Statistics t;
    ASSERT_EQ(t.LoadFromIni_SPL(path("open.spl"), "", 0, 0, 1), 0);
    // The mark in record 0 is enough; the other records of block 3 hold ordinary values.
    EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), 3);
}

TEST_F(SplStatisticsFileTest, ADamagedBlockEndsTheLoadWithTheBlocksBeforeIt) {
    CSPL_Statistics s;
    Fill(s, 5, 5);
    ASSERT_EQ(s.SaveToIni_SPL(path("cut.spl"), "", 0, 5), 0);
    // The index entry of block 3 damaged.
    std::string x = Bytes(path("cut.binX"));
    // An index entry takes 20 bytes for the block and 256 for each of its 5 records, 1300 in all,
    // so block 3 starts at byte 3900.
    const size_t perBlock = 20 + 5 * 256;
    x[3 * perBlock] = 0;
    // The stream is a temporary that closes at the end of the statement, before the load reads the
    // file.
    std::ofstream(dir.file("cut.binX"), std::ios::binary) << x;
    CSPL_Statistics t;
    // The load still counts as a success: it keeps blocks 0 to 2, drops the intact block 4 with
    // the damaged one and names the file in a message.
    EXPECT_EQ(t.LoadFromIni_SPL(path("cut.spl"), "", 0, 0, 1), 0);
    EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), 3);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Failed to load auxillary SPL file (no data) 'cut.binX'");
}

TEST_F(SplStatisticsFileTest, HeaderCountsAreCappedByTheCompanions) {
    CSPL_Statistics s;
    Fill(s, 3, 3);
    ASSERT_EQ(s.SaveToIni_SPL(path("big.spl"), "", 0, 3), 0);
    {
        // The inner scope ends the writer before the file is loaded.
        CIniWriter ini(path("big.spl"));
        // Memory for 1000000000000 blocks could not be had, so the load must not take this count
        // at its word.
        ini.WriteInt64("info", "Data blocks cnt", 1000000000000LL);
        ini.WriteInt64("info", "Data blocks", 1000000000000LL);
        FlushPrivateProfiles();
    }
    // A 1-KB "bin1" of 128 counts; "bin" still holds 3 blocks.
    std::string bin1 = Bytes(path("big.bin1"));
    // Three counts take 24 bytes; the file is padded with zeros to 1024 / 8 = 128.
    bin1.resize(1024, '\0');
    std::ofstream(dir.file("big.bin1"), std::ios::binary) << bin1;
    CSPL_Statistics t;
    EXPECT_EQ(t.LoadFromIni_SPL(path("big.spl"), "", 0, 0, 1), 0);
    EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), 3);
    // The allocation is bounded by the 128 counts in bin1, while the block count ends at the 3
    // that bin really holds.
    EXPECT_LE(t.m_data.m_nBlocksAllocated, 128);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SplStatisticsFileTest, ARecordSizeOutsideItsBoundsIsRefused) {
    CSPL_Statistics s;
    Fill(s, 2, 2);
    ASSERT_EQ(s.SaveToIni_SPL(path("size.spl"), "", 0, 2), 0);
    // One size far too large, one too small for a record and the largest int. Each is written over
    // the last in the same header, while the companions stay as saved.
    for (int size : {1000000000, 8, 0x7fffffff}) {
        {
            CIniWriter ini(path("size.spl"));
            ini.WriteInt("info", "Size Data block", size);
            FlushPrivateProfiles();
        }
        CSPL_Statistics t;
        EXPECT_EQ(t.LoadFromIni_SPL(path("size.spl"), "", 0, 0, 1), -2) << size;
    }
}

TEST_F(SplStatisticsFileTest, MissingFilesGiveTheirCodes) {
    CSPL_Statistics s;
    Fill(s, 2, 2);
    ASSERT_EQ(s.SaveToIni_SPL(path("m.spl"), "", 0, 2), 0);
    CSPL_Statistics t;
    EXPECT_EQ(t.LoadFromIni_SPL(path("none.spl"), "", 0, 0, 1), -1);
    const struct {
        const char* file;
        int code;
    } cases[] = {{"m.bin1", -4}, {"m.binX", -3}, {"m.bin", -2}};
    // The removals add up: in the last round all three companions are gone and the code is that of
    // bin. So bin is reported ahead of binX, and binX ahead of bin1.
    for (const auto& c : cases) {
        std::remove(dir.file(c.file).c_str());
        EXPECT_EQ(t.LoadFromIni_SPL(path("m.spl"), "", 0, 0, 1), c.code) << c.file;
    }
}

TEST_F(SplStatisticsFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaries) {
    CSPL_Statistics s;
    Fill(s, 4, 4);
    // The old state has 2 blocks and the failing saves try 4, so a file that was replaced too
    // early differs from its copy.
    ASSERT_EQ(s.SaveToIni_SPL(path("f.spl"), "", 0, 2), 0);
    const std::string before[] = {Bytes(path("f.spl")), Bytes(path("f.bin")), Bytes(path("f.binX")),
                                  Bytes(path("f.bin1"))};
    // The budgets stop the save at different depths. At 1300 bytes a block the index of 4 blocks
    // alone takes 5200 bytes, so the larger ones break off after some data has been written.
    for (int64_t budget : {0, 10, 100, 3000, 6000}) {
        ArmIoFaultNoSpace(budget);
        EXPECT_EQ(s.SaveToIni_SPL(path("f.spl"), "", 0, 4), -1) << budget;
        // Disarmed before anything else touches the disk, so the checks run under normal
        // conditions.
        DisarmIoFaults();
        EXPECT_EQ(Bytes(path("f.spl")), before[0]) << budget;
        EXPECT_EQ(Bytes(path("f.bin")), before[1]) << budget;
        EXPECT_EQ(Bytes(path("f.binX")), before[2]) << budget;
        EXPECT_EQ(Bytes(path("f.bin1")), before[3]) << budget;
        CStringArray left;
        EXPECT_EQ(FindFiles(CString(dir.path().c_str()), &left, "*.tmp*"), 0) << budget;
    }
    CSPL_Statistics t;
    EXPECT_EQ(t.LoadFromIni_SPL(path("f.spl"), "", 0, 0, 1), 0);
    // The four old files must also still fit together, which the load of the first 2 blocks shows.
    EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), 2);
}

TEST_F(SplStatisticsFileTest, ExportAllReplacesEachTableWholeOrNotAtAll) {
    const char* tables[] = {"Spektrum_", "Bericht_", "PegelZeit_"};
    auto table = [&](const std::string& folder, int i) {
        return Bytes(CString((folder + "/" + tables[i] + "2024-05-01_10-07-02.csv").c_str()));
    };
    auto exportBlocks = [&](const std::string& folder, int64_t n) {
        CSPL_Statistics s;
        Fill(s, n, 4);
        // The start time is part of the table names, so every export in a folder writes to the
        // same three files.
        s.m_data.m_startTime = CTime(2024, 5, 1, 10, 7, 2);
        return s.exportAll(CString((folder + "/e.spl").c_str()), "");
    };
    // The export of 3 blocks in a folder of its own shows what each table holds when it is
    // complete.
    TempDir ref("spl_export_ref");
    ASSERT_EQ(exportBlocks(ref.path(), 3), 0);
    ASSERT_EQ(exportBlocks(dir.path(), 4), 0);
    std::string before[3], after[3];
    for (int i = 0; i < 3; ++i) {
        before[i] = table(dir.path(), i);
        after[i] = table(ref.path(), i);
    }
    // If old and new tables were alike, the checks below could not tell which one is on disk.
    ASSERT_NE(before[1], after[1]);
    // Every file of an export is new, so its bytes are what the export writes; the tables come last.
    int64_t total = 0, tableBytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(ref.path()))
        total += static_cast<int64_t>(e.file_size());
    for (const std::string& t : after)
        tableBytes += static_cast<int64_t>(t.size());
    std::vector<int64_t> budgets = {0, 1000};
    // Steps of 37 bytes from just before the first table to just past the last, so that budgets
    // run out inside the tables and between them.
    for (int64_t b = total - tableBytes - 20; b <= total + 20; b += 37)
        budgets.push_back(b);
    int partial = 0;
    for (int64_t budget : budgets) {
        ArmIoFaultNoSpace(budget);
        const int result = exportBlocks(dir.path(), 3);
        DisarmIoFaults();
        bool allNew = true;
        for (int i = 0; i < 3; ++i) {
            const std::string now = table(dir.path(), i);
            // Each table is either the old one or the new one in full, never a mixture or a stump.
            EXPECT_TRUE(now == before[i] || now == after[i]) << budget << " " << tables[i];
            allNew = allNew && now == after[i];
        }
        // Success may be reported only if all three tables are new.
        EXPECT_TRUE(result != 0 || allNew) << budget;
        // Counts the budgets at which the first table was already replaced and the second was not.
        if (table(dir.path(), 0) == after[0] && table(dir.path(), 1) == before[1])
            ++partial;
        CStringArray left;
        EXPECT_EQ(FindFiles(CString(dir.path().c_str()), &left, "*.tmp*"), 0) << budget;
        // Puts the tables of 4 blocks back, so that the next budget starts from the same state.
        ASSERT_EQ(exportBlocks(dir.path(), 4), 0);
    }
    // Some budgets ran out between the tables.
    EXPECT_GT(partial, 0);
}

} // namespace

TEST_F(SplStatisticsFileTest, TheReportTableDescribesTheManagedPlace) {
    // A reference to settings shared by the whole program, so the copy taken next is written back
    // at the end.
    CWizardLevel_settings& level = GetLevelWizardSettings();
    const CWizardLevel_settings saved = level;
    auto description = [&](const std::string& folder) {
        CSPL_Statistics s;
        Fill(s, 3, 4);
        s.m_data.m_startTime = CTime(2024, 5, 1, 10, 7, 2);
        // EXPECT_EQ is needed here, as ASSERT_EQ cannot return from a lambda that yields a string.
        EXPECT_EQ(s.exportAll(CString((folder + "/e.spl").c_str()), ""), 0);
        std::ifstream f(folder + "/Bericht_2024-05-01_10-07-02.csv");
        std::string line;
        while (std::getline(f, line))
            if (line.rfind("Beschreibung;", 0) == 0)
                return line;
        return std::string();
    };
    level.m_location.m_strRoomName = "Aula";
    level.m_location.m_strSectionName = "Parkett";
    level.m_bUseManager = 1;
    const std::string managed = description(dir.path());
    EXPECT_EQ(managed.rfind("Beschreibung;\"Raum: Aula; Bereich: Parkett;Messung: ", 0), 0u) << managed;
    EXPECT_EQ(managed.back(), '"');
    // The expected text has nothing between "Messung: " and the closing quote, so a longer line
    // must hold a name there.
    EXPECT_GT(managed.size(), std::string("Beschreibung;\"Raum: Aula; Bereich: Parkett;Messung: \"").size())
        << "the position's name";
    // Without the room manager no place is managed.
    level.m_bUseManager = 0;
    // The room and section are still set; the switch alone has to blank them. The second export
    // writes over the first, because the start time and so the file name are the same.
    EXPECT_EQ(description(dir.path()), "Beschreibung;\"Raum: ; Bereich: ;Messung: \"");
    level = saved;
}
