// The panel, a log-scale large slider, the statistics window and the level dialog saved as PNG, for
// looking at; kept below the test folder in generator_pictures/.
#include <gtest/gtest.h>

#include <filesystem>

#include "generator/generator_matrix.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/large_slider_dlg.h"
#include "generator/windows/signal_statistics_dlg.h"
#include "tests/generator/windows/generator_windows_test_env.h"
#include "tests/support/dialog_picture.h"

namespace {

std::string PicturePath(const char* name) {
    const std::string folder = TestTmpDir() + "/generator_pictures";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}

void ExpectPicture(const std::string& path, int minWidth, int minHeight) {
    CImageFile image;
    ASSERT_TRUE(image.Load(path.c_str())) << path;
    EXPECT_GE(image.GetWidth(), minWidth);
    EXPECT_GE(image.GetHeight(), minHeight);
}

} // namespace

using WindowPicturesTest = GeneratorWindowTest;

TEST_F(WindowPicturesTest, PanelSliderStatisticsAndLevelDialog) {
    CSigGenDlg& p = Panel();
    const std::string panelPicture = PicturePath("panel.png");
    ASSERT_TRUE(SaveDialogPicture(p, panelPicture));
    ExpectPicture(panelPicture, 200, 300);

    CLargeSliderDlg slider;
    ASSERT_TRUE(slider.Create(IDD_LARGE_SLIDER, nullptr));
    slider.MoveWindow(0, 0, 600, 110);
    slider.m_min = 10.0;
    slider.m_max = 20000.0;
    ClickDlgButton(slider, IDC_LARGE_SLIDER_LOG);
    slider.SetValue(1000.0);
    const std::string sliderPicture = PicturePath("large_slider_log.png");
    ASSERT_TRUE(SaveDialogPicture(slider, sliderPicture));
    ExpectPicture(sliderPicture, 500, 60);
    slider.DestroyWindow();

    CSignalStatisticsDlg stats;
    stats.m_rms1 = 0.5;
    stats.m_peak1 = 0.7;
    stats.m_crest = 1.4;
    stats.m_rms2 = 0.25;
    stats.m_peak2 = 0.35;
    ASSERT_TRUE(stats.Create(IDD_SIGNAL_STATISTICS, nullptr));
    const std::string statsPicture = PicturePath("statistics.png");
    ASSERT_TRUE(SaveDialogPicture(stats, statsPicture));
    ExpectPicture(statsPicture, 200, 150);
    stats.DestroyWindow();

    CGeneratorMatrix matrix;
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channels = 8;
        matrix.m_settings.m_channel[1].m_calibrated = 1;
    }
    matrix.m_meters[0].m_dRms = 0.354;
    CGeneratorLevelDlg level(&matrix);
    ASSERT_TRUE(level.Create(IDD_GENERATOR_LEVEL, nullptr));
    AdvanceTestMessageClock(300);
    PumpWaitingMessages();
    const std::string levelPicture = PicturePath("level_dialog.png");
    ASSERT_TRUE(SaveDialogPicture(level, levelPicture));
    ExpectPicture(levelPicture, 300, 250);
    level.DestroyWindow();
}
