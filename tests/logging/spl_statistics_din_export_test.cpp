/*
 * Runs the exports of CSPL_Statistics that write into a folder and reads back what they leave on
 * disk. The fixture supplies a temporary folder, registers a folder tree on it and keeps the
 * global decimal-comma flag from leaking into other tests. The tests cover a CSV table over
 * several saved files, an HTML page made from blocks held in memory, and interval files written
 * one after another. The list file blocks.list ties saved files together, in the order of its
 * entries.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/text_list_file.h"
#include "logging/spl_statistics.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Binary mode keeps line ends as they were written, so whole files can be compared. A file that
// cannot be opened gives an empty string.
std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SplDinExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000031); // the text table before the decimal-comma option is set
        saved = g_bDecimalComma;
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        SetAppFolderTree(tree.get());
    }
    void TearDown() override {
        // The flag is global to the test program, so it has to go back even when a test leaves
        // early.
        g_bDecimalComma = saved;
        // The tree dies with the fixture right after this, so the registered pointer must not
        // outlive it.
        SetAppFolderTree(nullptr);
    }
    CString folder() const { return CString(dir.path().c_str()); }
    // A statistics file of n blocks of 0.1 s, every record steady at rms.
    void WriteFile(const char* name, int64_t n, double rms) {
        CSPL_Statistics s;
        logger_fixture::Build(s, n, 3, 0, 3, 1000.0, 0.1, 100);
        logger_fixture::SetAllBlocks(s, rms);
        // ASSERT_EQ returns from the function it stands in, so this helper has to stay void.
        ASSERT_EQ(s.SaveToIni_SPL(JoinPath(folder(), name), "", 0, n), 0);
    }
    TempDir dir{"spl_din"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
    int saved = 0;
};

TEST_F(SplDinExportTest, BlockTableRunsItsTimeOverAllFiles) {
    WriteFile("a.spl", 3, 1.0);
    // A level of 1.0 is 0 dB and prints as 0.0; a level of 0.0 has no logarithm and prints as
    // "--".
    WriteFile("b.spl", 2, 0.0);
    CStringArray list;
    list.Add("a.spl");
    list.Add("../b.spl"); // never outside the folder
    list.Add("b.spl");
    ASSERT_EQ(SaveStringArray(JoinPath(folder(), "blocks.list"), list), 0);
    for (int comma : {0, 1}) {
        g_bDecimalComma = comma;
        CSPL_Statistics s;
        ASSERT_EQ(s.exportBlocksCsv(folder()), 0);
        const std::string p = comma ? "," : ".";
        const std::string level = comma ? "0,0" : "0.0";
        // Time carries on from file to file: the three blocks of a.spl take 0.000 to 0.200, so
        // b.spl starts at 0.300. An empty line closes each file, and the "../" entry adds no rows.
        EXPECT_EQ(Read(dir.file("export.csv")),
                  "0" + p + "000;" + level + ";" + level + ";" + level + ";\n" +
                  "0" + p + "100;" + level + ";" + level + ";" + level + ";\n" +
                  "0" + p + "200;" + level + ";" + level + ";" + level + ";\n\n" +
                  "0" + p + "300;--;--;--;\n0" + p + "400;--;--;--;\n\n");
    }
}

TEST_F(SplDinExportTest, BlockTableWithoutListedFilesIsMinusOne) {
    CSPL_Statistics s;
    EXPECT_EQ(s.exportBlocksCsv(folder()), -1);
    EXPECT_FALSE(FileExistsLong(JoinPath(folder(), "export.csv")));
}

TEST_F(SplDinExportTest, ProtocolPageShowsTheBlocksWithTheCorrections) {
    CSPL_Statistics s;
    s.m_reportFolder = folder();
    s.m_data.m_DIN15905_protocol.m_K1 = 2.5;
    s.m_data.m_DIN15905_protocol.m_K2 = 0.0;
    CDIN15905_block b;
    b.m_start = CTime(2024, 5, 1, 10, 0, 0);
    b.m_duration = 120.0;
    // 20 x log10(1.0) is 0 dB, which together with the 2.5 of m_K1 gives 2.5dB. The peak of 10.0
    // is 20 dB and stays 20.0dB because m_K2 is 0.
    b.m_LeqA = 1.0;
    b.m_PeakC = 10.0;
    s.m_DIN15905_blocks.push_back(b);
    EXPECT_EQ(s.exportDIN15905(), 0);
    const std::string page = Read(dir.file("DIN15905.htm"));
    for (const char* text : {"Messergebnisse", "Beginn der Messung", "Dauer", "LAEQ [dB]", "CPEAK [dB]", "2.5dB",
                             "Peak(C) 20.0dB", "Wednesday, May 01, 2024 10:00:00"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_FALSE(FileExistsLong(JoinPath(folder(), "DIN15905.htm.tmp")));
}

TEST_F(SplDinExportTest, IntervalFilesAreNumberedAndListed) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 4, 3, 0, 3, 1000.0, 0.1, 100);
    logger_fixture::SetAllBlocks(s, 0.5);
    CSPL_Statistics_data& d = s.m_data;
    d.m_nDIN15905on = 1;
    d.m_DIN15905_block_info.m_folder = folder();
    d.m_DIN15905_block_info.m_ratingInterval = 60.0;
    d.m_startTime = CTime(2024, 5, 1, 10, 0, 0);
    d.m_DIN15905_block_info.m_intervalStart = d.m_startTime;
    for (int i = 0; i < 3; ++i) {
        // The start stays fixed while the stop moves on, so the three calls see 60, 120 and 180 s.
        d.m_stopTime = d.m_startTime + CTimeSpan(60 * (i + 1));
        EXPECT_EQ(s.writeDIN15905Interval(), 0);
    }
    CStringArray list;
    ASSERT_EQ(LoadStringArray(JoinPath(folder(), "blocks.list"), list), 0);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[2].Left(2), "3_");
    EXPECT_NE(list[2].Find(".15905"), -1);
    EXPECT_TRUE(FileExistsLong(JoinPath(folder(), list[2])));
    ASSERT_EQ(s.m_DIN15905_blocks.size(), 3u);
    // Energy total of the last A block / (duration x rate).
    const double energy = s.getBlockRecord(3, 1, -1).energyTotal;
    // The 180 is the third stop time less m_startTime, not the 60 s of m_ratingInterval.
    EXPECT_DOUBLE_EQ(s.m_DIN15905_blocks[2].m_LeqA, std::sqrt(energy / (180.0 * 1000.0)));
    EXPECT_DOUBLE_EQ(s.m_DIN15905_blocks[2].m_PeakC, s.getBlockValue(CSPL_Statistics::kValuePeak, 0, 2, -1));
    // The last interval file brings the blocks back.
    CSPL_Statistics t;
    ASSERT_EQ(t.LoadFromIni_SPL(JoinPath(folder(), list[2]), "", 0, 0, 1), 0);
    EXPECT_EQ(t.m_DIN15905_blocks.size(), 3u);
}

TEST_F(SplDinExportTest, AnIntervalClosedAtOnceHasNoLevel) {
    CSPL_Statistics s;
    logger_fixture::Build(s, 2, 3, 0, 3, 1000.0, 0.1, 100);
    logger_fixture::SetAllBlocks(s, 0.5);
    s.m_data.m_DIN15905_block_info.m_folder = folder();
    // Equal start and stop give a duration of 0, by which the energy would be divided. The block
    // must still be stored, with a level of 0.0 instead of NaN or infinity.
    s.m_data.m_startTime = s.m_data.m_stopTime = CTime(2024, 5, 1, 10, 0, 0);
    s.writeDIN15905Interval();
    ASSERT_EQ(s.m_DIN15905_blocks.size(), 1u);
    EXPECT_EQ(s.m_DIN15905_blocks[0].m_LeqA, 0.0);
}

} // namespace
