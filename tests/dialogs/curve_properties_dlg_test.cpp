/*
 * Checks what the curve dialog takes over from the line style dialog it opens, and when. The outer
 * script queues an inner one and then clicks the line style button, so the inner dialog runs to
 * its end within that click. A confirmed style goes into the member at once, whereas the label and
 * the active flag wait for the outer OK.
 */
#include "dialogs/curve_properties_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"

namespace {
class CurvePropertiesDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        // The list of shown dialogs is emptied so that a test counts only the dialogs it opened
        // itself.
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};
} // namespace

TEST_F(CurvePropertiesDlgTest, ALineStyleCancelledInItsOwnDialogStaysUnchanged) {
    CCurvePropertiesDlg dlg;
    dlg.m_LineStyle.m_colorIndex = 4;
    dlg.m_strLabel = "CH1";
    dlg.m_bActive = 1;
    PushDialogScript([](CDialog& d) {
        CString label;
        d.GetDlgItemText(IDC_CURVE_LABEL, label);
        EXPECT_STREQ(label, "CH1");
        PushDialogScript([](CDialog& lines) {
            SelectDlgItem(lines, IDC_LINE_COLOR, 12);
            ClickDlgButton(lines, IDCANCEL);
        });
        ClickDlgButton(d, IDC_CURVE_LINE_STYLES);
        TypeDlgItemText(d, IDC_CURVE_LABEL, "Microphone");
        // The box starts checked from m_bActive = 1, so one click clears it.
        ClickDlgButton(d, IDC_CURVE_ACTIVE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_LineStyle.m_colorIndex, 4);
    EXPECT_STREQ(dlg.m_strLabel, "Microphone");
    EXPECT_EQ(dlg.m_bActive, 0);
    // Dialogs are listed in the order they opened: the curve dialog at 0, the line style dialog at
    // 1.
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[1].templateId, 65u);
}

TEST_F(CurvePropertiesDlgTest, AConfirmedLineStyleIsTakenAndCancelKeepsTheLabel) {
    CCurvePropertiesDlg dlg;
    dlg.m_LineStyle.m_colorIndex = 4;
    dlg.m_strLabel = "CH1";
    PushDialogScript([](CDialog& d) {
        PushDialogScript([](CDialog& lines) {
            SelectDlgItem(lines, IDC_LINE_COLOR, 12);
            SelectDlgItem(lines, IDC_LINE_WIDTH, 1);
            ClickDlgButton(lines, IDOK);
        });
        ClickDlgButton(d, IDC_CURVE_LINE_STYLES);
        TypeDlgItemText(d, IDC_CURVE_LABEL, "changed");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_strLabel, "CH1");
    // The dialog's member holds the confirmed style; a caller that got IDCANCEL does not read it.
    EXPECT_EQ(dlg.m_LineStyle.m_colorIndex, 12);
    // The second entry of the width list, index 1, gives width 2, while the color is stored as the
    // index itself.
    EXPECT_EQ(dlg.m_LineStyle.m_width, 2);
}
