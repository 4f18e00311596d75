#include <gtest/gtest.h>

#include "audio/wavefile_panel.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

CString Text(const CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

using WavefilePanel = ConfigHomeTest;

TEST_F(WavefilePanel, LabelsFieldsAndTitle) {
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr));
    CWavefilePanel panel(&host);
    panel.m_channels = 9;
    ASSERT_TRUE(panel.Create(IDD_WAVEFILE, &host));
    EXPECT_EQ(0, panel.m_channels);
    EXPECT_EQ(-1, panel.m_lastSliderPos);
    EXPECT_EQ("Wave file info", panel.m_title);
    EXPECT_EQ("Cancel", Text(panel, IDCANCEL));
    EXPECT_EQ("channels", Text(panel, IDC_WAVE_CHANNELS_LABEL));
    EXPECT_EQ("Sample Rate", Text(panel, IDC_WAVE_RATE_LABEL));

    panel.m_channels = 2;
    panel.m_bits = 24;
    panel.m_sampleRate = 48000;
    panel.m_length = 61.256;
    panel.m_time = 3.5;
    panel.m_title = "/recordings/long_term/2021_03_05_measurement.wav";
    panel.Refresh();
    EXPECT_EQ("3.50s", Text(panel, IDC_WAVE_TIME));
    EXPECT_EQ("61.26s", Text(panel, IDC_WAVE_LENGTH));
    EXPECT_EQ("24", Text(panel, IDC_WAVE_BITS));
    EXPECT_EQ("2", Text(panel, IDC_WAVE_CHANNELS));
    EXPECT_EQ("48000Hz", Text(panel, IDC_WAVE_RATE));
    CString title;
    panel.GetWindowText(title);
    EXPECT_EQ("_05_measurement.wav", title.Right(19));
    EXPECT_EQ(20, title.GetLength());

    panel.SendDlgItemMessage(IDC_WAVE_MONITOR, BM_SETCHECK, BST_CHECKED);
    panel.SendDlgItemMessage(IDC_WAVE_SLIDER, TBM_SETPOS, TRUE, 40);
    ASSERT_TRUE(panel.UpdateData(TRUE));
    EXPECT_EQ(1, panel.m_monitor);
    EXPECT_EQ(40, panel.m_sliderPos);
    panel.DestroyWindow();
    host.DestroyWindow();
}

} // namespace
