/*
 * Tests the line style dialog in both directions: the record selects an entry in each of the four
 * lists, and the selections made by the script are written back on OK. The script first checks the
 * initial state, then changes every list before it closes the dialog.
 */
#include "dialogs/entry/line_styles_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {
class LineStylesDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
};
int Sel(CWnd& d, int id) {
    return static_cast<int>(d.SendDlgItemMessage(id, CB_GETCURSEL));
}
} // namespace

TEST_F(LineStylesDlgTest, ShowsTheStyleInItsListsAndReadsThemBackOnOk) {
    CLineStylesDlg dlg;
    dlg.m_LineStyle.m_colorIndex = 7;
    // The width is one more than its list index: width 2 selects entry 1, and choosing entry 2
    // below gives width 3. The other three fields equal their index.
    dlg.m_LineStyle.m_width = 2;
    dlg.m_LineStyle.m_penStyle = 3;
    dlg.m_LineStyle.m_marker = 10;
    // The script has no control for the label; it must come through OK unchanged.
    dlg.m_LineStyle.m_label = "kept";
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(d.SendDlgItemMessage(IDC_LINE_COLOR, CB_GETCOUNT), 20);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_LINE_MARKER, CB_GETCOUNT), 11);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_LINE_WIDTH, CB_GETCOUNT), 3);
        EXPECT_EQ(d.SendDlgItemMessage(IDC_LINE_MARKER, CB_GETITEMDATA, 10), 10);
        EXPECT_EQ(Sel(d, IDC_LINE_COLOR), 7);
        EXPECT_EQ(Sel(d, IDC_LINE_WIDTH), 1);
        EXPECT_EQ(Sel(d, IDC_LINE_STYLE), 3);
        EXPECT_EQ(Sel(d, IDC_LINE_MARKER), 10);
        char style[64] = {};
        // CB_GETLBTEXT takes no buffer size, so the array must be large enough for the entry and
        // its terminating zero.
        d.SendDlgItemMessage(IDC_LINE_STYLE, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(style));
        EXPECT_STREQ(style, GetLangString(1000242));
        SelectDlgItem(d, IDC_LINE_COLOR, 2);
        SelectDlgItem(d, IDC_LINE_WIDTH, 2);
        SelectDlgItem(d, IDC_LINE_STYLE, 0);
        SelectDlgItem(d, IDC_LINE_MARKER, 1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_LineStyle.m_colorIndex, 2);
    EXPECT_EQ(dlg.m_LineStyle.m_width, 3);
    EXPECT_EQ(dlg.m_LineStyle.m_penStyle, 0);
    EXPECT_EQ(dlg.m_LineStyle.m_marker, 1);
    EXPECT_STREQ(dlg.m_LineStyle.m_label, "kept");
}
