// The room-acoustics reverberation chart with the report-chart builder installed: a PNG picture of
// named curves over frequency.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "noise_reports/room_chart_link.h"
#include "room/room_chart_neighbour.h"
#include "tests/support/temp_dir.h"

TEST(RoomChartLink, TwoLimitCurvesAreWrittenAsAPicture) {
    TempDir dir{"room-chart-"};
    const std::string path = dir.path() + "/limits.png";
    // The neighbour exists only between install and remove; after the removal the getter returns
    // null again.
    InstallRoomCharts();
    CRoomChartNeighbour* charts = GetRoomChartNeighbour();
    ASSERT_NE(charts, nullptr);
    const float f[] = {125.0f, 250.0f, 500.0f, 1000.0f};
    const float lower[] = {0.4f, 0.5f, 0.5f, 0.5f}, upper[] = {0.9f, 0.8f, 0.7f, 0.7f};
    // One pointer per curve, in the order of the names. Both curves share the four frequencies in
    // f.
    const float* values[] = {lower, upper};
    const CString names[] = {"18041 min ", "18041 max "};
    EXPECT_NE(charts->createRT60ChartPNG(path.c_str(), f, values, names, 2, 4, "DIN18041:2016"), 0);
    // Nonzero means success here, and zero curves count as failure. The size check at the end runs
    // after this call on the same path, so the first picture must still be there.
    EXPECT_EQ(charts->createRT60ChartPNG(path.c_str(), f, values, names, 0, 4, "none"), 0);
    RemoveRoomCharts();
    EXPECT_EQ(GetRoomChartNeighbour(), nullptr);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 1000);
}
