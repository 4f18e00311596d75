// The averaged level report over a tree of position folders written with loggers filled in memory.
#include "noise_reports/average_level_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/decimal_comma.h"
#include "common/folder_tree.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_result.h"
#include "room/wizard_level_settings.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

namespace fs = std::filesystem;

double Amplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ';');)
        cells.push_back(cell);
    return cells;
}

class AverageLevelReport : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000788);
        m_comma = g_bDecimalComma;
        g_bDecimalComma = 0;
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        SetAppFolderTree(tree.get());
        wizard.m_bUseManager = 0;
    }
    void TearDown() override {
        SetAppFolderTree(nullptr);
        g_bDecimalComma = m_comma;
    }
    // A position folder with a measurement of 10 blocks, every channel and band at db.
    void position(const std::string& folder, double db, int bands = 31) {
        fs::create_directories(dir.file(folder));
        CSPL_Statistics s;
        logger_fixture::Build(s, 10, 3, bands, 3, 48000.0, 1.0, 48000);
        logger_fixture::SetAllBlocks(s, Amplitude(db));
        ASSERT_EQ(s.SaveToIni_SPL(dir.file(folder + "/measurements.spl").c_str(), "", 0, 10), 0);
    }
    int run(const std::string& folder, std::atomic<int>* stop = nullptr) {
        std::atomic<double> progress{-1.0};
        return createAverageLevelReport(dir.file(folder).c_str(), "average", nullptr, &progress, stop,
                                        wizard);
    }
    bool exists(const std::string& f) const { return fs::exists(dir.file(f)); }

    TempDir dir{"average_report"};
    std::unique_ptr<CFolderTree> tree;
    CWizardLevel_settings wizard;
    CapturedMessageBoxes boxes;
    int m_comma = 0;
};

TEST_F(AverageLevelReport, ASectionOfThreePositionsGetsItsReportFolder) {
    position("S/P1", 60.0);
    position("S/P2", 60.0);
    position("S/P3", 60.0);
    ASSERT_EQ(run("S"), 3);
    for (const char* f :
         {"report.htm", "statistic.csv", "statistic_LEQ_octave_3.csv", "statistic_LEQ_octave_1_1.csv",
          "statistic_AVG_octave_1_1.csv", "statistic_1_octave_1_1.csv", "statistic_2_octave_1_1.csv",
          "statistic_3_octave_1_1.csv", "level_CH1.rta", "RTA_LEQ.png"})
        EXPECT_TRUE(exists(std::string("S/average/") + f)) << f;
    EXPECT_FALSE(exists("S/average/statistic_4_octave_1_1.csv"));

    const std::vector<std::string> statistic = Lines(dir.file("S/average/statistic.csv"));
    ASSERT_EQ(statistic.size(), 5u);
    const std::vector<std::string> head = Cells(statistic[0]);
    ASSERT_EQ(head.size(), 3u + 31u);
    EXPECT_EQ(head[0], "Messung");
    EXPECT_EQ(head[1], "LAEQ [dB]");
    EXPECT_EQ(head[2], "LCEQ [dB]");
    EXPECT_EQ(head[3 + 17], "1000.0Hz");
    const std::vector<std::string> avg = Cells(statistic[1]);
    EXPECT_EQ(avg[0], "average");
    EXPECT_EQ(avg[1], "60.00");
    EXPECT_EQ(Cells(statistic[2])[0].substr(0, 1), "P");

    // Transposed: one line per band (after the heading line), one column per row of the table.
    const std::vector<std::string> bands = Lines(dir.file("S/average/statistic_LEQ_octave_3.csv"));
    ASSERT_EQ(bands.size(), 32u);
    EXPECT_EQ(Cells(bands[0]).size(), 5u);
    EXPECT_EQ(Cells(bands[0])[0], "LEQ [dB]");
    EXPECT_EQ(Cells(bands[18])[0], "1000.0Hz");
    EXPECT_EQ(Cells(bands[18])[1], "60.0");

    // Three third-octaves of 60 dB make an octave of 64.8 dB, for 31.5 Hz to 16 kHz.
    const std::vector<std::string> octave = Lines(dir.file("S/average/statistic_AVG_octave_1_1.csv"));
    ASSERT_EQ(octave.size(), 10u);
    EXPECT_EQ(octave[0], "31.5;64.8");
    EXPECT_EQ(octave[5], "1000.0;64.8");
    EXPECT_EQ(octave[9], "16000.0;64.8");
    const std::vector<std::string> table = Lines(dir.file("S/average/statistic_LEQ_octave_1_1.csv"));
    ASSERT_EQ(table.size(), 5u);
    EXPECT_EQ(Cells(table[0]).size(), 11u);
    EXPECT_EQ(Cells(table[0])[6], "1000.0Hz");
    EXPECT_EQ(Cells(table[1])[6], "64.8");

    CLevelResult saved;
    saved.load(dir.file("S/average/level_CH1.rta").c_str(), "");
    EXPECT_NEAR(20.0 * std::log10(saved.LAEQ), 60.0, 1e-6);
    const std::string page = ReadFile(dir.file("S/average/report.htm"));
    EXPECT_NE(page.find("Number of averaged measurement points 3\n<BR>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"statistic.csv\">Excel/CSV Table</a>"), std::string::npos);
    EXPECT_NE(page.find("RTA_LEQ.png"), std::string::npos);
}

TEST_F(AverageLevelReport, TheAverageIsTheRootMeanSquareOfThePositions) {
    position("S/P1", 60.0);
    position("S/P2", 70.0);
    ASSERT_EQ(run("S"), 2);
    const double expected = 10.0 * std::log10((std::pow(10.0, 6.0) + std::pow(10.0, 7.0)) / 2.0);
    CLevelResult saved;
    saved.load(dir.file("S/average/level_CH1.rta").c_str(), "");
    EXPECT_NEAR(20.0 * std::log10(saved.LAEQ), expected, 1e-6);
}

TEST_F(AverageLevelReport, ARoomAboveTwoSectionsCountsTheirReports) {
    position("R/S1/P1", 60.0);
    position("R/S1/P2", 60.0);
    position("R/S2/P1", 60.0);
    EXPECT_EQ(run("R"), 2);
    EXPECT_TRUE(exists("R/S1/average/report.htm"));
    EXPECT_TRUE(exists("R/S2/average/report.htm"));
    EXPECT_FALSE(exists("R/average"));
}

TEST_F(AverageLevelReport, AnEarlierReportIsReplacedAndNeverAveraged) {
    position("S/P1", 60.0);
    position("S/P2", 60.0);
    // An old report folder holding a measurement file of its own.
    position("S/average", 90.0);
    std::ofstream(dir.file("S/average/old.txt")) << "x";
    ASSERT_EQ(run("S"), 2);
    EXPECT_FALSE(exists("S/average/old.txt"));
    EXPECT_FALSE(exists("S/average/measurements.spl"));
    EXPECT_EQ(Lines(dir.file("S/average/statistic.csv")).size(), 4u);
    EXPECT_EQ(run("S"), 2);
}

TEST_F(AverageLevelReport, NothingFoundCreatesNothing) {
    fs::create_directories(dir.file("E/P1"));
    EXPECT_EQ(run("E"), kAverageReportNothingFound);
    EXPECT_FALSE(exists("E/average"));
}

TEST_F(AverageLevelReport, AStopEndsEachReportAtItsFirstFile) {
    position("R/S1/P1", 60.0);
    position("R/S2/P1", 60.0);
    std::atomic<int> stop{1};
    EXPECT_EQ(run("R/S1", &stop), kAverageReportStopped);
    EXPECT_EQ(run("R", &stop), kAverageReportNothingFound);
    EXPECT_FALSE(exists("R/S1/average/level_CH1.rta"));
}

TEST_F(AverageLevelReport, TheDecimalCommaReachesEveryTable) {
    position("S/P1", 63.25);
    g_bDecimalComma = 1;
    ASSERT_EQ(run("S"), 1);
    const std::vector<std::string> statistic = Lines(dir.file("S/average/statistic.csv"));
    ASSERT_EQ(statistic.size(), 3u);
    EXPECT_EQ(Cells(statistic[0])[3 + 17], "1000,0Hz");
    EXPECT_EQ(Cells(statistic[1])[1], "63,25");
    EXPECT_EQ(Lines(dir.file("S/average/statistic_AVG_octave_1_1.csv"))[5], "1000,0;68,0");
}

TEST_F(AverageLevelReport, AFirstRecordWithoutBandsGivesEmptyOctaveFiles) {
    position("S/P1", 60.0, 0);
    ASSERT_EQ(run("S"), 1);
    EXPECT_TRUE(Lines(dir.file("S/average/statistic_AVG_octave_1_1.csv")).empty());
    EXPECT_TRUE(Lines(dir.file("S/average/statistic_1_octave_1_1.csv")).empty());
    const std::vector<std::string> table = Lines(dir.file("S/average/statistic_LEQ_octave_1_1.csv"));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], "LEQ [dB]");
    EXPECT_EQ(table[1], "average");
}

TEST_F(AverageLevelReport, TheJobRunsTheReportOfItsFolderAndKeepsTheResult) {
    position("S/P1", 60.0);
    CReverbStatisticsJob job;
    job.m_folder = dir.file("S").c_str();
    job.m_reportName = "average";
    job.m_levelWizard.m_bUseManager = 0;
    job.m_showProgress = 0;
    ThreadFuncAverageLevelReport(&job);
    EXPECT_EQ(job.m_result.load(), 1);
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FINISHED);
    EXPECT_TRUE(exists("S/average/report.htm"));
}

TEST_F(AverageLevelReport, AJobThatFindsNothingNamesTheFolder) {
    fs::create_directories(dir.file("E/P1"));
    CReverbStatisticsJob job;
    job.m_folder = dir.file("E").c_str();
    job.m_reportName = "average";
    job.m_showProgress = 0;
    ThreadFuncAverageLevelReport(&job);
    EXPECT_EQ(job.m_result.load(), kAverageReportNothingFound);
    EXPECT_TRUE(boxes.saw("No level measurement was found in the folder " + dir.file("E") + "."));
}

// An old report folder that may not be deleted (here it is the home folder, which nothing deletes)
// ends the job with -10, names the folder and leaves it as it was.
TEST_F(AverageLevelReport, AnOldReportThatCannotBeDeletedEndsTheJob) {
    position("S/P1", 60.0);
    fs::create_directories(dir.file("S/average"));
    std::ofstream(dir.file("S/average/old.txt")) << "x";
    ScopedEnv home("HOME", dir.file("S/average"));
    CReverbStatisticsJob job;
    job.m_folder = dir.file("S").c_str();
    job.m_reportName = "average";
    job.m_levelWizard.m_bUseManager = 0;
    job.m_showProgress = 0;
    ThreadFuncAverageLevelReport(&job);
    EXPECT_EQ(job.m_result.load(), kAverageReportBlocked);
    EXPECT_EQ(job.m_state.load(), CQVXthread::STATE_FINISHED);
    CString text;
    text.Format(GetLangString(1000832).GetString(), dir.file("S/average").c_str());
    EXPECT_TRUE(boxes.saw(text.GetString()));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(exists("S/average/old.txt"));
    EXPECT_FALSE(exists("S/average/report.htm"));
}

} // namespace
