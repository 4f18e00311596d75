// Curve sets drawn by the installed report-chart builder: a PNG picture in the temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "common/spectrum_chart_neighbour.h"
#include "noise_reports/spectrum_chart_link.h"
#include "tests/support/config_home_test.h"

TEST_F(ConfigHomeTest, TheInstalledBuilderWritesAPngThatIsOpened) {
    // The picture goes below the test's own folder, never into the user's.
    CFolderTree tree{CString(m_dir.c_str())};
    // The temporary folder is asked for only after the tree is set. The tree is a local object, so
    // it is taken out again before the test ends.
    SetAppFolderTree(&tree);
    std::filesystem::create_directories(GetTempFolder().GetString());
    std::vector<std::string> opened;
    // Records the file to be opened. The hook refers to the local vector and is therefore removed
    // before the vector goes away.
    SetShellOpenHook([&](const CString& target) { opened.push_back(target.GetString()); });
    InstallSpectrumCharts();
    ASSERT_NE(GetSpectrumChartNeighbour(), nullptr);
    CFloatMatrix curve;
    std::vector<float> x, y;
    // Steps of 5 percent give even spacing on a logarithmic axis, about 142 points. The level
    // falls from about 77 dB at 20 Hz through 60 dB at 1 kHz to 47 dB at 20 kHz.
    for (double f = 20; f <= 20000; f *= 1.05) {
        x.push_back(static_cast<float>(f));
        y.push_back(static_cast<float>(60 - 10 * std::log10(f / 1000)));
    }
    curve.SetFromFloats(x.data(), y.data(), static_cast<int>(x.size()));
    curve.m_title = "Response";
    curve.ShowSpectrumChart();
    RemoveSpectrumCharts();
    SetShellOpenHook(nullptr);
    SetAppFolderTree(nullptr);
    EXPECT_EQ(GetSpectrumChartNeighbour(), nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind(m_dir, 0), 0u) << opened[0];
    std::ifstream in(opened[0], std::ios::binary);
    ASSERT_TRUE(in) << opened[0];
    char sig[8] = {};
    in.read(sig, 8);
    // The eight bytes every PNG file starts with; binary mode keeps the line ends among them
    // unchanged.
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}
