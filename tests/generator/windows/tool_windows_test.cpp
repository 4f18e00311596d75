#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "generator/windows/frequency_presets_dlg.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/large_slider_dlg.h"
#include "generator/windows/link_volume_dlg.h"
#include "generator/windows/signal_statistics_dlg.h"
#include "platform/framework/progress_ctrl.h"
#include "platform/framework/slider_ctrl.h"
#include "tests/generator/windows/generator_windows_test_env.h"

namespace {

// Records the owner messages of a tool window.
class Owner : public CDialog {
public:
    Owner() : CDialog(IDD_SELECT_FREQUENCY, nullptr) { RegisterGeneratorDialogTemplates(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0x400) {
            messages.push_back(message);
            wparams.push_back(static_cast<intptr_t>(wParam));
            lparams.push_back(lParam);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
    std::vector<intptr_t> wparams;
    std::vector<LPARAM> lparams;
};

} // namespace

using ToolWindowTest = GeneratorWindowTest;

TEST_F(ToolWindowTest, LargeSliderMapsPositionsLinearlyAndLogarithmically) {
    CLargeSliderDlg slider;
    slider.m_min = 10.0;
    slider.m_max = 20000.0;
    slider.SetLogScale(1);
    EXPECT_NEAR(slider.ValueOfPosition(2500), 447.2, 0.05);
    EXPECT_EQ(slider.PositionOfValue(10.0), 0);
    EXPECT_EQ(slider.PositionOfValue(20000.0), 5000);
    slider.SetLogScale(0);
    EXPECT_DOUBLE_EQ(slider.ValueOfPosition(2500), 10005.0);
    EXPECT_EQ(slider.PositionOfValue(10005.0), 2500);
    // A range through 0 cannot be logarithmic: the slider stays linear.
    slider.m_min = 0.0;
    slider.SetLogScale(1);
    EXPECT_DOUBLE_EQ(slider.ValueOfPosition(5000), 20000.0);
}

TEST_F(ToolWindowTest, LargeSliderTellsItsOwnerAndShowsTheValueInItsTitle) {
    Owner owner;
    ASSERT_TRUE(owner.Create(IDD_SELECT_FREQUENCY));
    CLargeSliderDlg slider;
    ASSERT_TRUE(slider.Create(IDD_LARGE_SLIDER, nullptr));
    slider.m_pOwner = &owner;
    slider.m_ownerMessage = WM_SIGGEN_SET_VOLUME_DB;
    slider.m_min = -100.1;
    slider.m_max = 0.0;
    slider.m_name = "Volume";
    slider.m_unit = "dB";
    MoveDlgItemTo(slider, IDC_LARGE_SLIDER, 5000);
    ASSERT_FALSE(owner.messages.empty());
    EXPECT_EQ(owner.messages[0], WM_SIGGEN_SET_VOLUME_DB);
    EXPECT_EQ(owner.wparams[0], 0);
    EXPECT_EQ(owner.lparams[0], 10000);
    CString title;
    slider.GetWindowText(title);
    EXPECT_EQ(title, CString("Volume 0.000dB"));
    // The log box toggles the scale only where it is offered.
    slider.m_logOffered = 0;
    ClickDlgButton(slider, IDC_LARGE_SLIDER_LOG);
    EXPECT_EQ(slider.IsLogScale(), 0);
    slider.m_logOffered = 1;
    slider.m_min = 10.0;
    slider.m_max = 20000.0;
    ClickDlgButton(slider, IDC_LARGE_SLIDER_LOG);
    EXPECT_EQ(slider.IsLogScale(), 1);
    slider.SetValue(1000.0);
    slider.GetWindowText(title);
    EXPECT_EQ(title, CString("Volume 1000.000dB"));
    EXPECT_EQ(static_cast<CSliderCtrl*>(slider.GetDlgItem(IDC_LARGE_SLIDER))->GetPos(),
              slider.PositionOfValue(1000.0));
    slider.SendMessage(WM_PAINT);
    slider.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(ToolWindowTest, LinkVolumeClickSetsAWholeNumberWithoutAMessage) {
    Owner owner;
    ASSERT_TRUE(owner.Create(IDD_SELECT_FREQUENCY));
    CLinkVolumeDlg dlg;
    dlg.m_pOwner = &owner;
    PushDialogScript([&](CDialog& d) {
        auto& link = static_cast<CLinkVolumeDlg&>(d);
        const int middle = (link.m_trackLeft + link.m_trackRight) / 2;
        d.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(middle, 30));
        EXPECT_DOUBLE_EQ(link.m_value, -25.0);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, CString("Volume -25.00dB"));
        EXPECT_TRUE(owner.messages.empty());
        MoveDlgItemTo(d, IDC_LARGE_SLIDER, 5000);
        ClickDlgButton(d, IDOK);
    });
    dlg.DoModal();
    ASSERT_FALSE(owner.messages.empty());
    EXPECT_EQ(owner.messages[0], WM_LINK_VOLUME_DB);
    EXPECT_EQ(owner.wparams[0], 350000);
    owner.DestroyWindow();
}

TEST_F(ToolWindowTest, StatisticsTextsAndBars) {
    CSignalStatisticsDlg dlg;
    dlg.m_rms1 = 0.5;
    dlg.m_rms2 = 0.25;
    dlg.m_peak1 = 0.1;
    dlg.m_crest = 1.41421;
    ASSERT_TRUE(dlg.Create(IDD_SIGNAL_STATISTICS, nullptr));
    EXPECT_EQ(Text(dlg, IDC_STAT_RMS1), CString("RMS   50.00%=-6.02dB"));
    EXPECT_EQ(Text(dlg, IDC_STAT_PEAK1), CString("peak   10.00%=-20.00dB"));
    EXPECT_EQ(Text(dlg, IDC_STAT_PEAK2), CString("Peak  -NA-"));
    EXPECT_EQ(Text(dlg, IDC_STAT_CREST), CString("Crest   1.41\tbalance  6.02dB"));
    EXPECT_EQ(static_cast<CProgressCtrl*>(dlg.GetDlgItem(IDC_STAT_BAR_RMS1))->GetPos(), 93);
    EXPECT_EQ(static_cast<CProgressCtrl*>(dlg.GetDlgItem(IDC_STAT_BAR_PEAK1))->GetPos(), 80);
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, GetLangString(1000225));
    EXPECT_EQ(Text(dlg, IDC_STAT_GROUP2), GetLangString(1000141) + "2");
    dlg.m_rms2 = 0.0;
    dlg.m_peak1 = 0.0;
    dlg.Refresh();
    EXPECT_EQ(Text(dlg, IDC_STAT_CREST), CString("Crest   -NA-\tbalance  -NA-"));
    EXPECT_EQ(Text(dlg, IDC_STAT_RMS2), CString("RMS  -NA-"));
    dlg.DestroyWindow();
}

TEST_F(ToolWindowTest, PresetButtonsPlayEditAndAreStored) {
    Owner owner;
    ASSERT_TRUE(owner.Create(IDD_SELECT_FREQUENCY));
    CFrequencyPresetsDlg presets;
    presets.m_pOwner = &owner;
    ASSERT_TRUE(presets.Create(IDD_FREQUENCY_PRESETS, nullptr));
    EXPECT_EQ(Text(presets, IDC_PRESET_FIRST + 12), CString("440.0"));
    EXPECT_EQ(Text(presets, IDC_PRESET_FIRST + 27), CString("16000.0"));
    ClickDlgButton(presets, IDC_PRESET_FIRST + 12);
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0], WM_SIGGEN_PLAY_FREQUENCY);
    EXPECT_EQ(owner.wparams[0], 4400000);
    EXPECT_EQ(owner.lparams[0], 10000);

    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SELECT_FREQUENCY, "123.4");
        ClickDlgButton(d, IDOK);
    });
    presets.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_FIRST + 1, BN_DOUBLECLICKED),
                        reinterpret_cast<LPARAM>(presets.GetDlgItem(IDC_PRESET_FIRST + 1)->GetSafeHwnd()));
    EXPECT_EQ(presets.m_frequency[1], 123.4);
    EXPECT_EQ(Text(presets, IDC_PRESET_FIRST + 1), CString("123.4"));
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SELECT_FREQUENCY, "999");
        ClickDlgButton(d, IDCANCEL);
    });
    presets.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PRESET_FIRST + 1, BN_DOUBLECLICKED), 0);
    EXPECT_EQ(presets.m_frequency[1], 123.4);

    const std::string file = Path("presets.ini");
    presets.WriteButtons(file.c_str(), "P");
    CFrequencyPresetsDlg other;
    other.ReadButtons(file.c_str(), "P");
    EXPECT_EQ(other.m_buttonsInUse, 28);
    EXPECT_EQ(other.m_frequency[1], 123.4);

    std::ofstream(file) << "[P]\nCount=40\nButton #28=5.5\nButton #2=nan\n[Q]\nButton #1=33\n";
    other.ReadButtons(file.c_str(), "P");
    EXPECT_EQ(other.m_buttonsInUse, 28);
    EXPECT_EQ(other.m_frequency[27], 5.5);
    EXPECT_EQ(other.m_frequency[1], 123.4); // not a number: kept
    other.ReadButtons(file.c_str(), "Q");
    EXPECT_EQ(other.m_buttonsInUse, 28);
    EXPECT_EQ(other.m_frequency[0], 33.0);
    presets.DestroyWindow();
    owner.DestroyWindow();
}
