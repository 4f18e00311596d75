/*
 * Checks how the sweep plot dialog translates between its list positions and the values kept in
 * its members, and how its scale button uses a second dialog. The scripts work on the open window
 * inside DoModal, and the members are compared afterwards. Several scripts may wait at once; they
 * are used up in the order in which dialogs open.
 */
#include "dialogs/plot_sweep_results_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "dialogs/two_value_dlg.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class PlotSweepResultsDlgTest : public SetupDialogTest {};
} // namespace

// List positions and stored values differ in both lists. Result type 3 stands at position 4, since
// 7 comes before 2 in the list. The display mode "%" is value 2 but the last of the four entries,
// as the next test shows that position 2 stores value 1.
TEST_F(PlotSweepResultsDlgTest, DisplayModeTwoSelectsPercentAndComesBack) {
    CPlotSweepResultsDlg dlg;
    dlg.m_nDisplayMode = 2;
    dlg.m_nResultType = 3; // THD
    PushDialogScript([](CDialog& d) {
        auto* modes = static_cast<CComboBox*>(d.GetDlgItem(IDC_SWRES_DISPLAY_MODE));
        ASSERT_NE(modes, nullptr);
        ASSERT_EQ(modes->GetCount(), 4);
        EXPECT_STREQ(Text(d, IDC_SWRES_DISPLAY_MODE), "%");
        CString s;
        modes->GetLBText(0, s);
        EXPECT_STREQ(s, "default");
        modes->GetLBText(1, s);
        EXPECT_STREQ(s, "linear [V]");
        auto* types = static_cast<CComboBox*>(d.GetDlgItem(IDC_SWRES_TYPE));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->GetCount(), 19);
        EXPECT_EQ(types->GetCurSel(), 4); // kinds 0, 1, 7, 2, 3, ...
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDisplayMode, 2);
    EXPECT_EQ(dlg.m_nResultType, 3);
}

// Neither the initial -1 nor a mode of 7 has an entry, so both lists fall back to position 0.
// Afterwards the last of the 19 types, position 18, stores 267, so the position itself is not what
// is kept.
TEST_F(PlotSweepResultsDlgTest, UnknownValuesSelectTheFirstEntriesAndOkStoresTheChoices) {
    CPlotSweepResultsDlg dlg;
    EXPECT_EQ(dlg.m_nResultType, -1);
    EXPECT_EQ(dlg.m_nDisplayMode, -1);
    dlg.m_nDisplayMode = 7;
    PushDialogScript([](CDialog& d) {
        auto* types = static_cast<CComboBox*>(d.GetDlgItem(IDC_SWRES_TYPE));
        auto* modes = static_cast<CComboBox*>(d.GetDlgItem(IDC_SWRES_DISPLAY_MODE));
        ASSERT_TRUE(types && modes);
        EXPECT_EQ(types->GetCurSel(), 0);
        EXPECT_EQ(modes->GetCurSel(), 0);
        SelectDlgItem(d, IDC_SWRES_TYPE, 18);
        SelectDlgItem(d, IDC_SWRES_DISPLAY_MODE, 2);
        SelectDlgItem(d, IDC_SWRES_X_AXIS, 2);
        ClickDlgButton(d, IDC_SWRES_MEASURED_FREQ);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResultType, 267);
    EXPECT_EQ(dlg.m_nDisplayMode, 1);
    EXPECT_EQ(dlg.m_nXAxis, 2);
    EXPECT_EQ(dlg.m_nUseMeasuredFreq, 1);
    EXPECT_EQ(dlg.m_nUseMeasuredLevel, 0);
}

TEST_F(PlotSweepResultsDlgTest, ScaleOpensTheTwoValueDialogAndTakesItsValuesOnlyOnOk) {
    CPlotSweepResultsDlg dlg;
    dlg.m_dScaleOffset = 1.5;
    // This script belongs to the outer dialog and is still running while its two clicks open the
    // inner ones, which take the next two scripts in turn.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_SWRES_SCALE); // cancelled below
        ClickDlgButton(d, IDC_SWRES_SCALE);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& s) {
        TypeDlgItemText(s, IDC_TWOVAL_VALUE1, "99");
        ClickDlgButton(s, IDCANCEL);
    });
    PushDialogScript([](CDialog& s) {
        EXPECT_STREQ(Text(s, IDC_TWOVAL_LABEL1), "offset");
        EXPECT_STREQ(Text(s, IDC_TWOVAL_LABEL2), "factor");
        // Finding 1.5 here proves that the 99 typed before the cancel was dropped. The texts are
        // compared as numbers, so the way they are printed does not matter.
        EXPECT_DOUBLE_EQ(atof(Text(s, IDC_TWOVAL_VALUE1)), 1.5);
        EXPECT_DOUBLE_EQ(atof(Text(s, IDC_TWOVAL_VALUE2)), 1.0);
        TypeDlgItemText(s, IDC_TWOVAL_VALUE1, "-3");
        TypeDlgItemText(s, IDC_TWOVAL_VALUE2, "2.5");
        ClickDlgButton(s, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dScaleOffset, -3.0);
    EXPECT_DOUBLE_EQ(dlg.m_dScaleFactor, 2.5);
    // The outer dialog counts as the first entry, so index 1 is the two-value dialog that was
    // cancelled.
    ASSERT_EQ(ShownDialogs().size(), 3u);
    EXPECT_EQ(ShownDialogs()[1].templateId, IDD_TWO_VALUE);
    EXPECT_STREQ(ShownDialogs()[1].caption, "scale");
}
