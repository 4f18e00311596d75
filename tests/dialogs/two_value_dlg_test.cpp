#include "dialogs/two_value_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/system/message_box.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class TwoValueDlgTest : public SetupDialogTest {};
} // namespace

TEST_F(TwoValueDlgTest, ShowsTheCallersTextsAndReadsTheValuesBack) {
    CCalibrationRoomsDlg dlg; // the same class under its second name
    dlg.m_strTitle = "Messpositionen";
    dlg.m_strLabel1 = "Schallquellen";
    dlg.m_strLabel2 = "Mikrofone";
    dlg.m_strUnit2 = "pcs";
    dlg.m_dValue1 = 1.0;
    dlg.m_dValue2 = 1.0;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_TWOVAL_LABEL1), "Schallquellen");
        EXPECT_STREQ(Text(d, IDC_TWOVAL_LABEL2), "Mikrofone");
        EXPECT_STREQ(Text(d, IDC_TWOVAL_UNIT2), "pcs");
        EXPECT_STREQ(Text(d, IDCANCEL), "Cancel");
        TypeDlgItemText(d, IDC_TWOVAL_VALUE1, "2.9");
        TypeDlgItemText(d, IDC_TWOVAL_VALUE2, "-2.9");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.getValue(0), 2.9);
    EXPECT_EQ(dlg.getValueInt(0), 2);
    EXPECT_EQ(dlg.getValueInt(1), -2);
    EXPECT_DOUBLE_EQ(dlg.getValue(2), 0.0);
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 789u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Messpositionen");
}

TEST_F(TwoValueDlgTest, TheLimitsAreEnforced) {
    struct Case {
        const char* text;
        double min, max;
        bool accepted;
    };
    const Case cases[] = {
        {"1e9", -1e9, 1e9, true}, {"-1e9", -1e9, 1e9, true}, {"1.1e9", -1e9, 1e9, false},
        {"0", 0.001, 10, false},  {"11", 0.001, 10, false},  {"5", 0.001, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CTwoValueDlg dlg;
        dlg.m_dMin2 = c.min;
        dlg.m_dMax2 = c.max;
        dlg.m_dValue2 = c.min;
        bool accepted = false;
        PushDialogScript([&](CDialog& d) {
            TypeDlgItemText(d, IDC_TWOVAL_VALUE2, c.text);
            ClickDlgButton(d, IDOK);
            accepted = !d.ContinueModal();
            if (!accepted)
                ClickDlgButton(d, IDCANCEL);
        });
        CapturedMessageBoxes boxes;
        dlg.DoModal();
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(boxes.texts.size(), c.accepted ? 0u : 1u);
    }
}

TEST_F(TwoValueDlgTest, WholeNumbersBeyondIntStayInsideIt) {
    CTwoValueDlg dlg;
    dlg.m_dValue1 = 1e12;
    dlg.m_dValue2 = -1e12;
    EXPECT_EQ(dlg.getValueInt(0), 2147483647);
    EXPECT_EQ(dlg.getValueInt(1), -2147483647 - 1);
}
