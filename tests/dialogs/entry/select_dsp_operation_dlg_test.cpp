/*
 * Tests the dialog that picks a curve operation: its source and result curves, its kind and a
 * constant. The operation record fills the controls when the dialog opens and is written back on
 * OK, while Cancel leaves it alone. The check box stands for bit 0 of the flag word, so the tests
 * set other bits as well to see that they survive.
 */
#include "dialogs/entry/select_dsp_operation_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"

namespace {

class SelectDSPOperationDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDialogScripts(); }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
    }
    // The curve lists are filled from these names, so the curve indexes used in the tests must
    // stay within 0 to 2.
    void Names(CSelectDSPOperationDlg& dlg) {
        dlg.m_nCurveCount = 3;
        dlg.m_strCurveNames[0] = "CH1";
        dlg.m_strCurveNames[1] = "CH2";
        dlg.m_strCurveNames[2] = "overlay 1";
    }
};

int Sel(CWnd& d, int id) {
    return static_cast<int>(d.SendDlgItemMessage(id, CB_GETCURSEL));
}

} // namespace

TEST_F(SelectDSPOperationDlgTest, OkSetsTheOperationAndOnlyBitZeroOfTheFlags) {
    CSelectDSPOperationDlg dlg;
    Names(dlg);
    dlg.m_Operation.firstCurve = 1;
    dlg.m_Operation.secondCurve = 2;
    dlg.m_Operation.resultCurve = 0;
    dlg.m_Operation.operation = 3;
    // Bit 0 is clear, so the box starts unticked. Ticking it must give 0x6 | 1 = 0x7, with the two
    // upper bits kept.
    dlg.m_Operation.flag = 0x6;
    // Not touched by the script, so OK must hand it back as 42.
    dlg.m_Operation.option = 42;
    dlg.m_Operation.constant = 2.5;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_DSP_OPERATION, CB_GETCOUNT), 17);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_DSP_RESULT_CURVE, CB_GETCOUNT), 3);
        EXPECT_EQ(Sel(d, IDC_DSP_FIRST_CURVE), 1);
        EXPECT_EQ(Sel(d, IDC_DSP_SECOND_CURVE), 2);
        EXPECT_EQ(Sel(d, IDC_DSP_OPERATION), 3);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DSP_USE_CONSTANT), 0u);
        CString name;
        // The list has 17 entries, so index 16 is the last one.
        static_cast<CComboBox*>(d.GetDlgItem(IDC_DSP_OPERATION))->GetLBText(16, name);
        EXPECT_STREQ(name, "OFFSET");
        SelectDlgItem(d, IDC_DSP_OPERATION, 15);
        SelectDlgItem(d, IDC_DSP_RESULT_CURVE, 2);
        ClickDlgButton(d, IDC_DSP_USE_CONSTANT);
        TypeDlgItemText(d, IDC_DSP_CONSTANT, "-3.25");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Operation.flag, 0x7);
    EXPECT_EQ(dlg.m_Operation.operation, 15);
    EXPECT_EQ(dlg.m_Operation.resultCurve, 2);
    EXPECT_EQ(dlg.m_Operation.firstCurve, 1);
    EXPECT_EQ(dlg.m_Operation.option, 42);
    EXPECT_DOUBLE_EQ(dlg.m_Operation.constant, -3.25);
}

TEST_F(SelectDSPOperationDlgTest, CancelLeavesTheRecordAndUntickingClearsOnlyBitZero) {
    CSelectDSPOperationDlg cancelled;
    Names(cancelled);
    cancelled.m_Operation.flag = 0x6;
    // Changes both the box and the operation before Cancel, so a dialog that wrote to the record
    // early would be noticed.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_DSP_USE_CONSTANT);
        SelectDlgItem(d, IDC_DSP_OPERATION, 4);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_Operation.flag, 0x6);
    EXPECT_EQ(cancelled.m_Operation.operation, 0);

    CSelectDSPOperationDlg unticked;
    Names(unticked);
    // The opposite direction: the box starts ticked, and unticking it must take 0x7 to 0x6.
    unticked.m_Operation.flag = 0x7;
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_DSP_USE_CONSTANT), 1u);
        ClickDlgButton(d, IDC_DSP_USE_CONSTANT);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(unticked.DoModal(), IDOK);
    EXPECT_EQ(unticked.m_Operation.flag, 0x6);
}
