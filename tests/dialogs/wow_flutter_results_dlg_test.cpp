#include "dialogs/wow_flutter_results_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "tests/support/icon_pixels.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class WowFlutterResultsDlgTest : public SetupDialogTest {};
} // namespace

TEST_F(WowFlutterResultsDlgTest, ShowsThePlaceholdersUntilTheFirstUpdate) {
    CWowFlutterResultsDlg dlg;
    dlg.m_dRmsDeviation = -1.0; // set before the window exists: the placeholders win
    ASSERT_TRUE(dlg.Create(IDD_WOW_FLUTTER_RESULTS));
    EXPECT_STREQ(Text(dlg, IDC_WOWR_CENTRE), "3000.0Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_PEAK_PERCENT), "10.000%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_PEAK_HZ), "300.0Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_PERCENT), "20.000%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_HZ), "600.000Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_MEAN_PERCENT), "30.000%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_MEAN_HZ), "900.000Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_WEIGHTING), "");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_BANDWIDTH), "+/-0.0Hz");
    CString title;
    dlg.GetWindowText(title);
    EXPECT_STREQ(title, "Flutter meter/wow and flutter");
    dlg.DestroyWindow();
}

TEST_F(WowFlutterResultsDlgTest, ANegativeRmsDeviationShowsDashesInBothRmsFields) {
    CWowFlutterResultsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_WOW_FLUTTER_RESULTS));
    dlg.m_dCentreFrequency = 3150.0;
    dlg.m_dMeanDeviation = 0.0012;
    dlg.m_dPeakDeviation = 0.0025;
    dlg.m_dRmsDeviation = -1.0;
    dlg.m_nWeighting = 1;
    dlg.m_dBandwidth = 12.5;
    dlg.UpdateTexts();
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_PERCENT), "-");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_HZ), "-");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_CENTRE), "3150.0Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_MEAN_PERCENT), "0.120%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_MEAN_HZ), "3.780Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_PEAK_PERCENT), "0.250%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_PEAK_HZ), "7.9Hz");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_WEIGHTING), "Weighting      on");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_BANDWIDTH), "+/-12.5Hz");
    dlg.m_dRmsDeviation = 0.001;
    dlg.UpdateTexts();
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_PERCENT), "0.100%");
    EXPECT_STREQ(Text(dlg, IDC_WOWR_RMS_HZ), "3.150Hz");
    dlg.DestroyWindow();
}

TEST_F(WowFlutterResultsDlgTest, UpdatingBeforeTheWindowExistsDoesNothing) {
    CWowFlutterResultsDlg dlg;
    dlg.UpdateTexts();
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
}

TEST_F(WowFlutterResultsDlgTest, CarriesTheProgramIconAndDrawsItCentredWhileMinimised) {
    CWowFlutterResultsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_WOW_FLUTTER_RESULTS));
    HICON icon = LoadProgramIcon();
    EXPECT_EQ(dlg.GetIcon(TRUE), icon);
    EXPECT_EQ(dlg.GetIcon(FALSE), icon);
    EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(icon));
    dlg.SendMessage(WM_PAINT, 0, 0);
    EXPECT_FALSE(WindowShowsIconCentred(dlg, icon));
    dlg.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); // the default handling minimises it
    ASSERT_TRUE(dlg.IsIconic());
    dlg.SendMessage(WM_PAINT, 0, 0);
    EXPECT_TRUE(WindowShowsIconCentred(dlg, icon));
    dlg.DestroyWindow();
}
