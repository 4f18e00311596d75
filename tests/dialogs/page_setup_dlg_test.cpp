/*
 * Checks that the page setup dialog shows its labels in the chosen language and moves entries into
 * its members on OK but not on Cancel. Each test fills the members, queues a script with
 * PushDialogScript and calls DoModal, which runs the script against the open window. The members
 * are compared after it returns.
 */
#include "dialogs/page_setup_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

class PageSetupDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        // Scripts and the list of shown dialogs outlive a single test, so both are emptied for the
        // counts to start at zero.
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        // A script left over means that an expected dialog never opened. It is cleared afterwards
        // so that it cannot run in the next test's dialog.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};

} // namespace

TEST_F(PageSetupDlgTest, ShowsTheTextsOfTheLanguageAndTakesTheEntriesOnOk) {
    // The language has to be chosen before the dialog opens, because the labels are compared with
    // the texts of the language then in force.
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CPageSetupDlg dlg;
    dlg.m_nPrintAnnotations = 1;
    dlg.m_strAnnotation = "line 1\r\nline 2";
    dlg.m_strWindowTitle = "old";
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDCANCEL), GetLangString(1000112));
        EXPECT_STREQ(Text(d, IDC_PAGE_PRINT_ANNOTATIONS), GetLangString(1000134));
        EXPECT_STREQ(Text(d, IDC_PAGE_TITLE_LABEL), GetLangString(1000135));
        EXPECT_STREQ(Text(d, IDC_PAGE_ANNOTATE_LABEL), GetLangString(1000136));
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_PAGE_PRINT_ANNOTATIONS), 1u);
        EXPECT_STREQ(Text(d, IDC_PAGE_ANNOTATION), "line 1\r\nline 2");
        // The box starts checked from the member value 1, so this click clears it and OK stores 0.
        ClickDlgButton(d, IDC_PAGE_PRINT_ANNOTATIONS);
        TypeDlgItemText(d, IDC_PAGE_TITLE, "Hall 3");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPrintAnnotations, 0);
    EXPECT_STREQ(dlg.m_strWindowTitle, "Hall 3");
    EXPECT_STREQ(dlg.m_strAnnotation, "line 1\r\nline 2");
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 66u);
    EXPECT_EQ(ShownDialogs()[0].caption, GetLangString(1000133));
    EXPECT_NE(GetLangString(1000133), "");
}

TEST_F(PageSetupDlgTest, CancelKeepsTheMembers) {
    CPageSetupDlg dlg;
    dlg.m_strWindowTitle = "kept";
    dlg.m_strAnnotation = "note";
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_PAGE_TITLE, "changed");
        TypeDlgItemText(d, IDC_PAGE_ANNOTATION, "other");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.m_strWindowTitle, "kept");
    EXPECT_STREQ(dlg.m_strAnnotation, "note");
}
