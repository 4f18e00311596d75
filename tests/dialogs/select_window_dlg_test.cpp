/*
 * Checks how the window selection dialog fills its list from a fixed table of names and returns
 * the chosen index. The caller sets m_names, m_nNames and m_nSelected before DoModal, and after OK
 * reads m_nSelected, a zero-based index. The tests cover an empty list, a normal choice and a
 * count larger than the table.
 */
#include "dialogs/select_window_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"
#include "tests/support/setup_dialog_test.h"

namespace {
class SelectWindowDlgTest : public SetupDialogTest {};
} // namespace

TEST_F(SelectWindowDlgTest, AnEmptyListAnswersMinusOneOnOk) {
    CSelectWindowDlg dlg;
    EXPECT_EQ(dlg.m_nSelected, 0);
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // An empty combo box has no current selection, so OK replaces the initial 0 with -1; callers
    // must test for it before indexing m_names.
    EXPECT_EQ(dlg.m_nSelected, -1);
}

TEST_F(SelectWindowDlgTest, ListsTheNamesAndStoresTheChoice) {
    CSelectWindowDlg dlg;
    dlg.m_names[0] = "View 1";
    dlg.m_names[1] = "View 2";
    dlg.m_names[2] = "View 3";
    dlg.m_nNames = 3;
    dlg.m_nSelected = 1;
    dlg.m_strDescription = "Which window?";
    PushDialogScript([](CDialog& d) {
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_SELWND_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), 3);
        // Index 1 was set before opening, which is the second name.
        EXPECT_STREQ(Text(d, IDC_SELWND_LIST), "View 2");
        EXPECT_STREQ(Text(d, IDC_SELWND_DESCRIPTION), "Which window?");
        SelectDlgItem(d, IDC_SELWND_LIST, 2);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nSelected, 2);
}

TEST_F(SelectWindowDlgTest, ACountBeyondTheTableListsOnlyTheTable) {
    CSelectWindowDlg dlg;
    // The names stay unset: only the count matters, which must be cut to kMaxNames or the filling
    // loop would read past the table.
    dlg.m_nNames = 100000;
    PushDialogScript([](CDialog& d) {
        auto* list = static_cast<CComboBox*>(d.GetDlgItem(IDC_SELWND_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetCount(), CSelectWindowDlg::kMaxNames);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
