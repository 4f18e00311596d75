// The long-term level report charts and table of the report-chart object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/html_writer.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/report_chart_pictures.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// logger() fills a statistics object in memory, write() turns it into a page and pictures in the
// temporary folder and returns the page text, and exists() looks for single files there. Calls of
// write() within one test share the folder, so files of an earlier call are still present in a
// later one.
class SplReportCharts : public ::testing::Test {
protected:
    void SetUp() override { GetLangString(1000864); }
    // 60 dB then 70 dB, three widebands and 30 third-octave bands.
    std::unique_ptr<CSPL_Statistics> logger(int64_t blocks, double interval) {
        auto s = std::make_unique<CSPL_Statistics>();
        // The last argument is the number of samples per block and has to match the interval:
        // 48000 x 5 s = 240000.
        logger_fixture::Build(*s, blocks, 3, 30, 3, 48000.0, interval, static_cast<int64_t>(48000 * interval));
        // Levels are set as linear amplitudes: 60 dB is 10^(60/20) = 1000 and 70 dB about 3162.
        // blocks / 2 is an integer division, so an odd count gives the louder half the extra
        // block.
        for (int64_t k = 0; k < blocks; ++k)
            logger_fixture::SetAll(*s, k, std::pow(10.0, (k < blocks / 2 ? 60.0 : 70.0) / 20.0));
        return s;
    }
    std::string write(CSPL_Statistics& s) {
        // The page has to be open before the report writes its lines into it.
        CHtmlWriter page;
        page.m_path = dir.file("index.html").c_str();
        page.Open();
        CAudioFileReport report;
        report.m_reportFolder = dir.path().c_str();
        report.m_htmlPage = &page;
        EXPECT_EQ(report.writeSPLCharts(&s), 0);
        // Detached before the page is closed, so the report does not keep a pointer to a finished
        // page.
        report.m_htmlPage = nullptr;
        // Closed before reading, so that the text is completely in the file.
        page.Close();
        return ReadFile(dir.file("index.html"));
    }
    bool exists(const char* name) { return std::filesystem::exists(dir.file(name)); }
    TempDir dir{"spl_report"};
};

TEST_F(SplReportCharts, TableZippedAndChartsOfAOneSecondLogger) {
    auto s = logger(600, 1.0);
    const std::string p = write(*s);
    EXPECT_NE(p.find("<a href=\"SPLvsTime.zip\">Table with level vs. time data (.zip)</a>"), std::string::npos) << p;
    // The table reaches the folder as an archive; no loose copy of the CSV may stay beside it.
    EXPECT_FALSE(exists("SPLvsTime.csv"));
    ASSERT_TRUE(exists("SPLvsTime.zip"));
    // Needs the unzip program on the machine that runs the tests.
    const std::string listing = RunCommand("unzip -l '" + dir.file("SPLvsTime.zip") + "'");
    // The blank before the name and the line break after it show that the entry is stored without
    // a folder path.
    EXPECT_NE(listing.find(" SPLvsTime.csv\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("1 file"), std::string::npos) << listing;
    for (const char* f : {"SPL_A_Fast.png", "SPL_A_TaktMax.png", "SPL_A_Slow.png", "SPL_C_fast.png", "SPL_C_Slow.png",
                          "RTA_Z.png", "RTA_Peak_Fast.png"})
        EXPECT_TRUE(exists(f)) << f;
    for (const char* title : {"<h2>SPL A Fast Intervall=1.0s</h2>", "<h2>SPL A 5s Taktmaximalpegel</h2>",
                              "<h2>SPL A Slow</h2>", "<h2>SPL C Fast Taktmax 1.0s</h2>", "<h2>SPL C Slow</h2>",
                              "<h2>average 1/3 octave spectrum</h2>", "<h2>1/3 octave spectrum Peak Fast</h2>"})
        EXPECT_NE(p.find(title), std::string::npos) << title;
}

// The interval decides which charts are made: 1 s gives both SPL A Fast and the 5 s Taktmaximal
// chart, 5 s the Taktmaximal chart without SPL A Fast, and 10 s SPL A Fast without the Taktmaximal
// chart.
TEST_F(SplReportCharts, ChartsFollowTheInterval) {
    auto five = logger(20, 5.0);
    write(*five);
    EXPECT_FALSE(exists("SPL_A_Fast.png"));
    EXPECT_TRUE(exists("SPL_A_TaktMax.png"));
    // Both runs write into the same folder. Without the removal, the picture of the 5 s run would
    // still be found after the 10 s run.
    std::filesystem::remove(dir.file("SPL_A_TaktMax.png"));
    auto ten = logger(20, 10.0);
    const std::string p = write(*ten);
    EXPECT_NE(p.find("<h2>SPL A Fast Intervall=10.0s</h2>"), std::string::npos);
    EXPECT_FALSE(exists("SPL_A_TaktMax.png"));
    // The heading of the Slow chart changes as well: plain "SPL A Slow" at 1 s, with Taktmax and
    // the interval at 10 s.
    EXPECT_NE(p.find("<h2>SPL A Slow Taktmax 10.0s</h2>"), std::string::npos);
}

TEST_F(SplReportCharts, NothingWithoutBlocksAndOnlySpectraWithTwoWidebands) {
    CSPL_Statistics empty;
    const std::string p = write(empty);
    EXPECT_EQ(p.find("SPLvsTime.zip"), std::string::npos);
    auto two = std::make_unique<CSPL_Statistics>();
    // The second count is 2 widebands instead of 3. That is too few for the level charts, while
    // the 30 bands still give the spectrum.
    logger_fixture::Build(*two, 10, 2, 30, 3, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(*two, 1.0);
    write(*two);
    EXPECT_FALSE(exists("SPL_A_Fast.png"));
    EXPECT_TRUE(exists("RTA_Z.png"));
}

TEST_F(SplReportCharts, BandLeqPictures) {
    auto s = logger(10, 1.0);
    s->evaluateRange(-1, -1);
    CHtmlWriter page;
    page.m_path = dir.file("p.htm").c_str();
    page.Open();
    // These functions get no folder, just the page and the statistics. The pictures land beside
    // the page file, so m_path has to be set before the calls.
    createRTALeqChartPNG(&page, *s);
    createRTALeqTimeChartPNG(&page, *s);
    page.Close();
    const std::string p = ReadFile(dir.file("p.htm"));
    EXPECT_NE(p.find("<h2>1/3-octave LEQ</h2>"), std::string::npos) << p;
    EXPECT_NE(p.find("<h2>LEQ-Z</h2>"), std::string::npos);
    EXPECT_TRUE(exists("RTA_LEQ.png"));
    EXPECT_TRUE(exists("RTA_LEQtime_Z.png"));
}

} // namespace

namespace {

// "x.y.spl" shows the rule: ".spl" is cut off and the inner ".y" stays part of the folder name.
TEST(SplReportFolder, BesideTheFileWithOnlyTheLastExtensionRemoved) {
    EXPECT_STREQ(CAudioFileReport::GetSPLReportFolder("/m/x.y.spl"), "/m/Report_x.y");
    EXPECT_STREQ(CAudioFileReport::GetSPLReportFolder("/data/week12.spl"), "/data/Report_week12");
}

TEST_F(SplReportCharts, ReportOfASavedStatisticsFile) {
    auto s = logger(600, 1.0);
    const std::string file = dir.file("week.spl");
    // Saves all 600 blocks, from 0 up to 600, which the data point count on the page confirms.
    ASSERT_EQ(s->SaveToIni_SPL(file.c_str(), "", 0, 600), 0);
    CAudioFileReport report;
    // Only the file name is given. The report derives the folder from it as GetSPLReportFolder
    // does, "week.spl" giving "Report_week", and creates it, since the test itself does not.
    EXPECT_EQ(report.createSPLReport(file.c_str()), 0);
    const std::string folder = dir.file("Report_week");
    const std::string page = ReadFile(folder + "/index.html");
    // Settings, TA Lärm, the link and the charts in this order.
    const size_t settings = page.find("<h1>settings</h1>"), ta = page.find("<h1>TA_Lärm Parameter</h1>"),
                 link = page.find("SPLvsTime.zip"), chart = page.find("SPL_A_Fast.png"), rta = page.find("RTA_Peak_Fast.png");
    // find returns npos, the largest size_t, for a missing text, and that would pass as the right
    // side of a "less than" check. Both headings are therefore confirmed before the order is
    // compared.
    ASSERT_NE(settings, std::string::npos) << page;
    ASSERT_NE(ta, std::string::npos) << page;
    EXPECT_LT(settings, ta);
    EXPECT_LT(ta, link);
    EXPECT_LT(link, chart);
    EXPECT_LT(chart, rta);
    // The mean is taken over energies, not over decibels: half the blocks at 10^6 and half at 10^7
    // give 5.5 x 10^6, which is 67.4 dB and not 65.
    EXPECT_NE(page.find("<TD> LAeq </TD>\n<TD> 67.4 </TD>"), std::string::npos);
    EXPECT_NE(page.find("number of data points: 600"), std::string::npos) << page;
    EXPECT_TRUE(std::filesystem::exists(folder + "/SPLvsTime.zip"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/RTA_Z.png"));
    // A file that cannot be loaded: the settings of an empty object, no link or charts.
    CAudioFileReport missing;
    // writeSPLReport takes the folder and the page name from the caller, so nothing is derived
    // from the file name here.
    missing.writeSPLReport(dir.file("none.spl").c_str(), dir.path().c_str(), "empty.html");
    const std::string empty = ReadFile(dir.file("empty.html"));
    EXPECT_NE(empty.find("<h1>settings</h1>"), std::string::npos);
    EXPECT_EQ(empty.find("SPLvsTime.zip"), std::string::npos);
}

} // namespace
