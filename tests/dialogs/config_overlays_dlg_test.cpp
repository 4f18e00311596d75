/*
 * Plays a user at the overlay dialogs without a screen. Each test queues a script before DoModal,
 * which runs it against the opened dialog, and the script has to end with a click that closes the
 * dialog. The configuration dialog works on the fixture's settings through a plain pointer, so the
 * tests read those settings afterwards to see which edits were stored and when. The load and save
 * dialogs carry their result in their own members instead.
 */
#include "dialogs/config_overlays_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "dialogs/load_overlay_dlg.h"
#include "dialogs/save_overlay_dlg.h"
#include "platform/framework/headless_ui.h"
#include "settings/view_settings.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"

namespace {

class ConfigOverlaysDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        settings = std::make_unique<CViewSettings>();
        // Odd indexes start visible while names count from 1: index 1 is "ovl 2" and visible,
        // index 2 is "ovl 3" and hidden.
        for (int i = 0; i < CViewSettings::kOverlays; ++i) {
            settings->overlays[i].name.Format("ovl %i", i + 1);
            settings->overlays[i].visible = i % 2;
        }
    }
    void TearDown() override {
        // A script still queued means that a dialog the test expected never opened. Clearing the
        // queue keeps it from running in the next test's dialog.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    // Owned by the fixture and lent to the dialogs as a raw pointer, so it has to outlive every
    // DoModal call of a test.
    std::unique_ptr<CViewSettings> settings;
};

// The overlays (1-based) whose rows are shown.
std::vector<int> ShownRows(CWnd& d) {
    std::vector<int> rows;
    // A row's control ids are offset by the overlay's index, not by its position on the page. Rows
    // of other pages have no controls at all, so a null GetDlgItem tells that a row is not shown.
    for (int r = 0; r < 64; ++r)
        if (d.GetDlgItem(IDC_OVL_ROW_NAME + r)) {
            EXPECT_NE(d.GetDlgItem(IDC_OVL_ROW_NUMBER + r), nullptr);
            EXPECT_NE(d.GetDlgItem(IDC_OVL_ROW_LINE + r), nullptr);
            EXPECT_NE(d.GetDlgItem(IDC_OVL_ROW_ACTIVE + r), nullptr);
            rows.push_back(r + 1);
        }
    return rows;
}

} // namespace

TEST_F(ConfigOverlaysDlgTest, PagesShowTenRowsAndTheLastPagesTheRest) {
    CConfigOverlaysDlg dlg;
    dlg.m_pSettings = settings.get();
    PushDialogScript([](CDialog& d) {
        EXPECT_EQ(ShownRows(d), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        CString number;
        d.GetDlgItemText(IDC_OVL_ROW_NUMBER + 0, number);
        EXPECT_STREQ(number, " 1");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OVL_ROW_ACTIVE + 1), 1u);
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_LINEDOWN);
        EXPECT_EQ(ShownRows(d), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
        // Position 6 starts at index 6 * 10 = 60, which leaves the four overlays 61 to 64.
        MoveDlgItemTo(d, IDC_OVL_SCROLL, 6);
        EXPECT_EQ(ShownRows(d), (std::vector<int>{61, 62, 63, 64}));
        // The bar's end lies beyond the last page that has overlays, so no row is left there.
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_BOTTOM);
        EXPECT_TRUE(ShownRows(d).empty());
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_LINEDOWN); // at the end already
        EXPECT_TRUE(ShownRows(d).empty());
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_TOP);
        EXPECT_EQ(ShownRows(d).front(), 1);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(ConfigOverlaysDlgTest, ScrollingWritesTheRowsAndCancelKeepsWhatItWrote) {
    CConfigOverlaysDlg dlg;
    dlg.m_pSettings = settings.get();
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_OVL_ROW_NAME + 2, "reference");
        ClickDlgButton(d, IDC_OVL_ROW_ACTIVE + 2);
        // Leaving the page is what stores its edits. Scrolling back builds the rows from the
        // settings again, and index 2, hidden at first, is now checked after one click.
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_LINEDOWN);
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_LINEUP);
        CString name;
        d.GetDlgItemText(IDC_OVL_ROW_NAME + 2, name);
        EXPECT_STREQ(name, "reference");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OVL_ROW_ACTIVE + 2), 1u);
        // Position 3 shows indexes 30 to 39, so row 35 exists here. No scrolling follows the
        // typing, so Cancel drops this text, while the edits stored by the earlier scrolling
        // remain.
        MoveDlgItemTo(d, IDC_OVL_SCROLL, 3);
        TypeDlgItemText(d, IDC_OVL_ROW_NAME + 35, "not kept");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(settings->overlays[2].name, "reference");
    EXPECT_EQ(settings->overlays[2].visible, 1);
    EXPECT_STREQ(settings->overlays[35].name, "ovl 36");
}

TEST_F(ConfigOverlaysDlgTest, ShowAllActsOnTheShownRowsHideAllOnEveryOverlay) {
    // Without the fixture's alternating pattern, a 1 found later can only come from the button.
    for (auto& o : settings->overlays)
        o.visible = 0;
    settings->overlays[40].visible = 0;
    CConfigOverlaysDlg dlg;
    dlg.m_pSettings = settings.get();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_OVL_SHOW_ALL);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OVL_ROW_ACTIVE + 9), 1u);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(settings->overlays[i].visible, i < 10 ? 1 : 0) << i;

    // Index 50 is not on the first page, so it only goes to 0 if the button reaches past the shown
    // rows. Indexes 0 to 9 are still 1 from the first run.
    settings->overlays[50].visible = 1;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_OVL_HIDE_ALL);
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_OVL_ROW_ACTIVE + 0), 0u);
        // Cancel does not bring the visible flags back: the button has already written them to the
        // settings.
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(settings->overlays[i].visible, 0) << i;
}

TEST_F(ConfigOverlaysDlgTest, ALineStyleIsWrittenOnlyWhenItsDialogIsConfirmed) {
    settings->overlays[12].lineStyle.m_colorIndex = 1;
    CConfigOverlaysDlg dlg;
    dlg.m_pSettings = settings.get();
    PushDialogScript([](CDialog& d) {
        ScrollDlgItem(d, IDC_OVL_SCROLL, SB_LINEDOWN);
        // The inner script has to be queued before the click, because the click opens the line
        // dialog modally and returns only once that dialog has closed.
        PushDialogScript([](CDialog& lines) {
            SelectDlgItem(lines, IDC_LINE_COLOR, 8);
            ClickDlgButton(lines, IDCANCEL);
        });
        ClickDlgButton(d, IDC_OVL_ROW_LINE + 12);
        PushDialogScript([](CDialog& lines) {
            // Still 1 and not 8: the cancelled choice did not reach the overlay's style.
            EXPECT_EQ(lines.SendDlgItemMessage(IDC_LINE_COLOR, CB_GETCURSEL), 1);
            SelectDlgItem(lines, IDC_LINE_COLOR, 5);
            ClickDlgButton(lines, IDOK);
        });
        ClickDlgButton(d, IDC_OVL_ROW_LINE + 12);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(settings->overlays[12].lineStyle.m_colorIndex, 5);
}

TEST_F(ConfigOverlaysDlgTest, LoadAndSaveOfferTenOverlaysOnly) {
    CapturedMessageBoxes boxes;
    CLoadOverlayDlg load;
    CSaveOverlayDlg save;
    for (COverlayFileDlg* dlg :
         {static_cast<COverlayFileDlg*>(&load), static_cast<COverlayFileDlg*>(&save)}) {
        dlg->m_nOverlay = 1;
        dlg->m_nFormat = 0;
        PushDialogScript([](CDialog& d) {
            TypeDlgItemText(d, IDC_OVL_FILE_NUMBER, "11");
            ClickDlgButton(d, IDOK);
            // 11 is refused with a message box, and the dialog stays in its modal loop so that the
            // number can be corrected.
            EXPECT_TRUE(d.ContinueModal());
            TypeDlgItemText(d, IDC_OVL_FILE_NUMBER, "10");
            ClickDlgButton(d, IDC_OVL_FORMAT_LINEAR);
            ClickDlgButton(d, IDOK);
        });
        EXPECT_EQ(dlg->DoModal(), IDOK);
        EXPECT_EQ(dlg->m_nOverlay, 10);
        EXPECT_EQ(dlg->m_nFormat, 2);
    }
    // One refusal from each of the two dialogs; the accepted 10 adds no box.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "Please enter an integer between 1 and 10.");
}
