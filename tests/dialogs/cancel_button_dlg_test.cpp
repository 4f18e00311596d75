/*
 * Clicks the button of a created dialog without and with a flag attached: without one the click
 * does nothing, with one it stores 1 in the caller's int, and the window stays until it is
 * destroyed explicitly.
 */
#include "dialogs/cancel_button_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/headless_ui.h"

TEST(CancelButtonDlg, TheButtonRaisesTheFlagAndTheWindowStays) {
    CCancelButtonDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_CANCEL_BUTTON));
    EXPECT_TRUE(ClickDlgButton(dlg, IDC_CANCEL_BUTTON)); // no flag yet: nothing happens
    int flag = 0;
    dlg.m_pCancelFlag = &flag;
    ClickDlgButton(dlg, IDC_CANCEL_BUTTON);
    EXPECT_EQ(flag, 1);
    ClickDlgButton(dlg, IDC_CANCEL_BUTTON);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_STREQ(caption, "Abbrechen");
    dlg.DestroyWindow();
}
