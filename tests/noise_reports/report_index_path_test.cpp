/*
 * Checks how a measurement path becomes its report's index path: folder and name are split first,
 * so only the name loses its extension and the dot in run.2 stays.
 */
#include "noise_reports/report_index_path.h"

#include <gtest/gtest.h>

TEST(ReportIndexPath, FolderReportTitleAndIndexPage) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/data/day1.spl", "/data/Report_day1/index.html"},
        {"day1.spl", "/Report_day1/index.html"},
        {"/data/run.2/day1.spl", "/data/run.2/Report_day1/index.html"},
        {"/data/day1", "/data/Report_day1/index.html"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(getReportIndexPath(c.path), c.expected) << c.path;
}
