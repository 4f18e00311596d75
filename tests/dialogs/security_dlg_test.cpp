/*
 * Checks that the security dialog hands the typed code to its caller and leaves no copy of it in
 * the program's output. Both tests clear the queued scripts first, since that queue is shared
 * between tests, then push one script and run DoModal. The second test also empties the list of
 * shown dialogs and captures both output streams.
 */
#include "dialogs/security_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"

TEST(SecurityDlg, CollectsTheCodeInAMaskedField) {
    ClearDialogScripts();
    CSecurityDlg dlg;
    PushDialogScript([](CDialog& d) {
        CWnd* field = d.GetDlgItem(IDC_SECURITY_PASSCODE);
        // A failed ASSERT leaves only this lambda, so the missing field is not dereferenced and
        // the test goes on after DoModal.
        ASSERT_NE(field, nullptr);
        EXPECT_NE(field->GetStyle() & ES_PASSWORD, 0u);
        TypeDlgItemText(d, IDC_SECURITY_PASSCODE, "s3cret");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strPasscode, "s3cret");
    EXPECT_EQ(PendingDialogScripts(), 0u);
}

// The code is the caller's alone: the dialog trace of the headless backend keeps only the caption.
TEST(SecurityDlg, TheTraceKeepsNoPasscode) {
    ClearDialogScripts();
    ClearShownDialogs();
    // Capturing starts before the dialog is constructed, so output from its whole life is
    // searched.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    CSecurityDlg dlg;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_SECURITY_PASSCODE, "hidden-4711");
        ClickDlgButton(d, IDOK);
    });
    dlg.DoModal();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err.find("hidden-4711"), std::string::npos);
    EXPECT_EQ(out.find("hidden-4711"), std::string::npos);
    // The list was cleared above, so the single entry belongs to this dialog and index 0 is valid.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_STREQ(ShownDialogs()[0].caption, "Security");
}
