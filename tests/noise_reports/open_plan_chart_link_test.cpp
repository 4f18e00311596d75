// The open-plan office report of the room acoustics with the report-chart builder installed: two PNG
// charts per measuring line beside the page.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "noise_reports/open_plan_chart_link.h"
#include "room/din3382_3_dlg.h"
#include "room/open_plan_charts.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

} // namespace

TEST(OpenPlanChartLink, TheReportOfThreeLinesHasSixChartsBesideIt) {
    GetLangString(1000709);
    TempDir dir{"open-plan-"};
    InstallOpenPlanCharts();
    ASSERT_NE(GetOpenPlanChartNeighbour(), nullptr);
    CDIN3382_3Dlg dlg;
    dlg.MakeExampleLines();
    const std::string page = dir.path() + "/report.html";
    dlg.WriteReport(page.c_str());
    RemoveOpenPlanCharts();
    EXPECT_EQ(GetOpenPlanChartNeighbour(), nullptr);
    EXPECT_GT(FileSize(page), 0);
    for (int i = 1; i <= 3; ++i) {
        for (const char* kind : {"level", "STI"}) {
            const std::string chart =
                dir.path() + "/DIN3382_3_" + kind + "_line" + std::to_string(i) + ".png";
            EXPECT_GT(FileSize(chart), 1000) << chart;
        }
    }
}
