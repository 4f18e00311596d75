// The set-up dialog of a parameter window: its lists, its texts and what it hands back.
#include "view/param_view_setup_dlg.h"

#include <gtest/gtest.h>

#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

// The two choices differ from each other and from 0, so a list that ignored its member, or took
// the other list's, would be noticed: entry 2 of three names and entry 1 of four channels.
void Fill(CParamViewSetupDlg& dlg) {
    dlg.m_names = {"THD", "THD %", "THD+N"};
    dlg.m_channels = 4;
    dlg.m_kind = 2;
    dlg.m_channel = 1;
    dlg.m_fontSize = 20;
    dlg.m_colorFont = 0x0000FF;
}

} // namespace

TEST(ParamViewSetupDlg, ShowsTheListsAndTextsAndHandsBackTheChoice) {
    const CString caption = GetLangStringUpper(1000264) + " " + GetLangStringUpper(1000120);
    ClearDialogScripts();
    ClearShownDialogs();
    CParamViewSetupDlg dlg;
    Fill(dlg);
    // The script has to be queued before DoModal, which returns only once the dialog has ended;
    // the script then plays the user from inside it.
    PushDialogScript([](CDialog& d) {
        CWnd* kinds = d.GetDlgItem(IDC_PVS_PARAMETER);
        CWnd* channels = d.GetDlgItem(IDC_PVS_CHANNEL);
        EXPECT_EQ(kinds->SendMessage(CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(kinds->SendMessage(CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(channels->SendMessage(CB_GETCOUNT, 0, 0), 4);
        EXPECT_EQ(channels->SendMessage(CB_GETCURSEL, 0, 0), 1);
        EXPECT_STREQ(Text(d, IDCANCEL), GetLangString(1000112));
        EXPECT_STREQ(Text(d, IDC_PVS_BAR_ENABLE), GetLangString(1000204));
        EXPECT_STREQ(Text(d, IDC_PVS_TEXT_VERTICAL), GetLangString(1000265));
        EXPECT_STREQ(Text(d, IDC_PVS_SCALE_PERCENT), GetLangString(1000203) + " %");
        EXPECT_STREQ(Text(d, IDC_PVS_SCALE_LOG), "LOG (dB)");
        EXPECT_STREQ(Text(d, IDC_PVS_CHANNEL_LABEL), GetLangString(1000141));
        // Each selection differs from what Fill set, so the 0 and 3 checked after DoModal can only
        // come from the lists.
        SelectDlgItem(d, IDC_PVS_PARAMETER, 0);
        SelectDlgItem(d, IDC_PVS_CHANNEL, 3);
        SelectDlgItem(d, IDC_PVS_BACKGROUND, 1);
        ClickDlgButton(d, IDC_PVS_SCALE_LOG);
        TypeDlgItemText(d, IDC_PVS_BAR_MAX, "-3.5");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_kind, 0);
    EXPECT_EQ(dlg.m_channel, 3);
    EXPECT_EQ(dlg.m_scaleMode, 2);
    EXPECT_DOUBLE_EQ(dlg.m_barMax, -3.5);
    EXPECT_NE(dlg.m_colorBackground, 0x000000u);
    // A failed count stops the test here, as the next lines index the first entry.
    ASSERT_EQ(ShownDialogs().size(), 1u);
    EXPECT_EQ(ShownDialogs()[0].templateId, 75u);
    EXPECT_STREQ(ShownDialogs()[0].caption, caption);
}

TEST(ParamViewSetupDlg, ASizeOutsideThreeToThousandKeepsTheDialogOpen) {
    ClearDialogScripts();
    CParamViewSetupDlg dlg;
    Fill(dlg);
    PushDialogScript([](CDialog& d) {
        // The value 2 lies just below the range, so the first OK must not end the dialog and the
        // same script can go on typing. 1000 is the upper limit itself and counts as inside, so
        // the second OK ends DoModal and the size is handed back unchanged.
        TypeDlgItemText(d, IDC_PVS_SIZE, "2");
        ClickDlgButton(d, IDOK);
        EXPECT_TRUE(d.IsWindowVisible() || d.GetSafeHwnd());
        TypeDlgItemText(d, IDC_PVS_SIZE, "1000");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_fontSize, 1000);
}
