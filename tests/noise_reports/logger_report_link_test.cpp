#include "noise_reports/logger_report_link.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

} // namespace
