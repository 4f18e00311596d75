#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/random_numbers.h"
#include "common/shell_functions.h"
#include "common/spectrum_chart_neighbour.h"
#include "tests/support/config_home_test.h"

namespace {

struct RecordingCharts : CSpectrumChartNeighbour {
    struct Call {
        std::string path;
        CFloatMatrix* curve;
        std::string name;
    };
    std::vector<Call> calls;
    int result = 0;
    int createSpectrumChart(CString path, CFloatMatrix* curve, CString name) override {
        calls.push_back({path.GetString(), curve, name.GetString()});
        return result;
    }
};

class ShowSpectrumChartTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // The pictures go below the test's own folder, never into the user's.
        SetAppFolderTree(&tree);
        SetShellOpenHook([this](const CString& target) { opened.push_back(target.GetString()); });
        curve.SetFromFloatsStep(1.0, nullptr, 4);
        curve.m_title = "Frequency response";
    }
    void TearDown() override {
        SetShellOpenHook(nullptr);
        SetSpectrumChartNeighbour(nullptr);
        SetAppFolderTree(nullptr);
        ConfigHomeTest::TearDown();
    }
    static std::string ExpectedName(unsigned seed) {
        SeedRand15(seed);
        const int first = Rand15();
        const int second = Rand15();
        char name[64];
        snprintf(name, sizeof name, "picture_%X%X.png", second, first);
        return name;
    }
    CFolderTree tree{CString(m_dir.c_str())};
    std::vector<std::string> opened;
    CFloatMatrix curve;
};

} // namespace

TEST_F(ShowSpectrumChartTest, DrawsIntoTheTempFolderUnderTwoDrawsAndOpensThePathEvenWhenTheSaveFailed) {
    RecordingCharts charts;
    SetSpectrumChartNeighbour(&charts);
    const std::string name = ExpectedName(77);
    SeedRand15(77);
    curve.ShowSpectrumChart();
    const std::string path = std::string(GetTempFolder().GetString()) + "/" + name;
    ASSERT_EQ(charts.calls.size(), 1u);
    EXPECT_EQ(charts.calls[0].path, path);
    EXPECT_EQ(charts.calls[0].curve, &curve);
    EXPECT_EQ(charts.calls[0].name, "Frequency response");
    EXPECT_EQ(opened, std::vector<std::string>{path});

    curve.ShowSpectrumChart();
    ASSERT_EQ(charts.calls.size(), 2u);
    EXPECT_NE(charts.calls[1].path, charts.calls[0].path);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ShowSpectrumChartTest, WithoutABuilderNothingIsDrawnOrOpened) {
    const std::filesystem::path temp = GetTempFolder().GetString();
    std::filesystem::create_directories(temp);
    curve.ShowSpectrumChart();
    EXPECT_TRUE(opened.empty());
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        EXPECT_NE(entry.path().filename().string().rfind("picture_", 0), 0u) << entry.path();
}
