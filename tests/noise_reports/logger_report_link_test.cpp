#include "noise_reports/logger_report_link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/path_helpers.h"
#include "logging/spl_report_thread_param.h"
#include "tests/logging/report_station.h"

#include "tests/logging/logger_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(LoggerReportLink, InstalledLinkWritesTheLevelTimeRows) {
    TempDir dir{"report_link"};
    CSPL_Statistics s;
    logger_fixture::Build(s, 3, 3, 0, 0, 48000.0, 1.0, 48000);
    logger_fixture::SetAllBlocks(s, 1.0);
    FILE* f = std::fopen(dir.file("rows.csv").c_str(), "w");
    EXPECT_FALSE(CLoggerReportNeighbour::Get().writePegelZeitRows(f, s));
    CLoggerReportLink link;
    CLoggerReportNeighbour::Install(&link);
    EXPECT_TRUE(CLoggerReportNeighbour::Get().writePegelZeitRows(f, s));
    CLoggerReportNeighbour::Install(nullptr);
    std::fclose(f);
    const std::string text = ReadFile(dir.file("rows.csv"));
    EXPECT_EQ(text.rfind("Zeit [s];Datum_Uhrzeit;", 0), 0u);
    EXPECT_NE(text.find("\n2.000;"), std::string::npos) << text;
}

TEST(LoggerReportLink, WithoutTheLinkNoPageIsWritten) {
    TempDir dir{"report_link"};
    CTime start(2026, 6, 8, 10, 0, 0), out(0);
    CLoggerReportNeighbour& absent = CLoggerReportNeighbour::Get();
    EXPECT_FALSE(absent.writeSPLReport(dir.file("x.spl").c_str(), dir.path().c_str(), "index.html", -1, -1,
                                       start, &out));
    EXPECT_EQ(out, CTime(0));
    EXPECT_FALSE(absent.createSPLReport(dir.file("x.spl").c_str()));
    EXPECT_TRUE(absent.getReportIndexPath(dir.file("x.spl").c_str()).IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("index.html")));
}

// The scheduled report of an auto-save file through the noise reports: the page of the period with
// the time the chart object was given.
TEST(LoggerReportLink, TheScheduledRunWritesThePeriodPage) {
    TempDir dir{"report_link"};
    report_station::Station st(dir.path());
    CLoggerReportLink link;
    CLoggerReportNeighbour::Install(&link);
    st.start(5.0, 3600.0, CTime(2026, 6, 8, 10, 0, 0));
    const CString name = st.nextFile();
    CLoggerReportNeighbour::Install(nullptr);
    const std::string folder = st.webserver(("Report_" + GetFileTitle(name)).GetString());
    const std::string page = ReadFile(folder + "/index.html");
    EXPECT_NE(page.find("<HTML>"), std::string::npos) << page.substr(0, 200);
    ASSERT_EQ(st.s.m_data.m_period_report_times.size(), 1u);
    EXPECT_EQ(st.s.m_data.m_period_report_times[0], CTime(2026, 6, 8, 10, 0, 0));
    // The folder beside a statistics file, as the view's report commands make it.
    const std::string file = st.autoSave(name);
    EXPECT_TRUE(link.createSPLReport(file.c_str()));
    EXPECT_STREQ(link.getReportIndexPath(file.c_str()),
                 JoinPath(GetFolderOfPath(file.c_str()), "Report_" + GetFileTitle(name) + "/index.html"));
    EXPECT_TRUE(std::filesystem::exists(link.getReportIndexPath(file.c_str()).GetString()));
}

} // namespace
