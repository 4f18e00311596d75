/*
 * Runs the material dialog without a screen and checks its rows, its input parsing, its limit
 * check and what it hands back to the caller. A test fills a CMaterialDlg, queues a script and
 * calls DoModal, which runs the script against the open dialog and returns once a button has
 * closed it. The script must be queued before DoModal. Control checks belong inside the script,
 * because the row controls are gone afterwards, while the dialog's members are checked after the
 * return.
 */
#include "building/material_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/framework/edit.h"
#include "platform/framework/headless_ui.h"
#include "platform/framework/static_ctrl.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

// A missing control gives an empty string, so a wrong ID shows up as a failed comparison instead
// of a null access.
CString TextOf(const CWnd* w) {
    CString s;
    if (w)
        w->GetWindowText(s);
    return s;
}

class MaterialDialog : public SetupDialogTest {
protected:
    // The rows rise by 1.25 dB, so a neighbouring row mixed up with the right one is noticed: row
    // 2 holds 2.5, row 3 holds 3.75 and row 7 holds 8.75.
    void Fill(CMaterialDlg& dlg) {
        dlg.m_Name = "Kork";
        dlg.m_DeltaLw = 18;
        for (int i = 0; i < 16; i++)
            dlg.m_DeltaL[i] = 1.25 * i;
    }
};

} // namespace

TEST_F(MaterialDialog, RowsShowTheFixedBandsAndOkTakesEveryField) {
    CMaterialDlg dlg;
    Fill(dlg);
    PushDialogScript([](CDialog& d) {
        CMaterialDlg& m = static_cast<CMaterialDlg&>(d);
        EXPECT_EQ(TextOf(d.GetDlgItem(IDC_MATERIAL_NAME)), "Kork");
        EXPECT_EQ(TextOf(d.GetDlgItem(IDC_MATERIAL_DELTA_LW)), "18");
        EXPECT_EQ(TextOf(m.GetFrequencyStatic(0)), "100");
        EXPECT_EQ(TextOf(m.GetFrequencyStatic(15)), "3150");
        EXPECT_EQ(TextOf(m.GetDeltaLEdit(3)), "3.8"); // 3.75 shown with one decimal
        // The rows run from 0 to 15, and the index just past the end must give null.
        EXPECT_EQ(m.GetDeltaLEdit(16), nullptr);
        EXPECT_EQ(m.GetDeltaLEdit(0)->GetDlgCtrlID(), IDC_MATERIAL_DELTA_L_ROW);
        EXPECT_EQ(m.GetFrequencyStatic(0)->GetDlgCtrlID(), IDC_MATERIAL_FREQUENCY_ROW);
        CRect header, valueHeader, first, second, edit;
        d.GetDlgItem(IDC_MATERIAL_FREQUENCY_HEADER)->GetWindowRect(&header);
        d.GetDlgItem(IDC_MATERIAL_DELTA_L_HEADER)->GetWindowRect(&valueHeader);
        m.GetFrequencyStatic(0)->GetWindowRect(&first);
        m.GetFrequencyStatic(1)->GetWindowRect(&second);
        m.GetDeltaLEdit(0)->GetWindowRect(&edit);
        EXPECT_EQ(first.top, header.bottom + 4);
        EXPECT_EQ(first.Height(), 18);
        // A step of 22 with a row height of 18 leaves a gap of 4, the same as between the header
        // and the first row.
        EXPECT_EQ(second.top - first.top, 22);
        EXPECT_EQ(first.left, header.left);
        EXPECT_EQ(first.Width(), header.Width());
        EXPECT_EQ(edit.left, valueHeader.left);
        EXPECT_EQ(edit.Width(), valueHeader.Width());
        EXPECT_EQ(edit.top, first.top);
        TypeDlgItemText(d, IDC_MATERIAL_NAME, "Kork 6 mm");
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "21");
        // Reading stops at the comma, so 7 is expected below, not 7.5.
        m.GetDeltaLEdit(4)->SetWindowText("7,5 dB"); // the leading number only
        m.GetDeltaLEdit(5)->SetWindowText("viel");   // no number: 0
        m.GetDeltaLEdit(6)->SetWindowText("12.25");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(ShownDialogs().back().caption, "Material");
    EXPECT_EQ(dlg.m_Name, "Kork 6 mm");
    EXPECT_EQ(dlg.m_DeltaLw, 21u);
    EXPECT_EQ(dlg.m_DeltaL[4], 7.0);
    EXPECT_EQ(dlg.m_DeltaL[5], 0.0);
    EXPECT_EQ(dlg.m_DeltaL[6], 12.25);
    EXPECT_EQ(dlg.m_DeltaL[7], 8.8); // shown as "8.8" and read back so
    // The row controls exist only while the dialog is open.
    EXPECT_EQ(dlg.GetDeltaLEdit(0), nullptr);
}

// Tries both sides of the limit in one opening: 41 is refused with a message, then 40 is accepted.
TEST_F(MaterialDialog, AWeightedValueAbove40IsRefusedAndTheDialogStaysOpen) {
    CapturedMessageBoxes boxes;
    CMaterialDlg dlg;
    Fill(dlg);
    bool openAfterRefusal = false;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "41");
        static_cast<CMaterialDlg&>(d).GetDeltaLEdit(0)->SetWindowText("9");
        ClickDlgButton(d, IDOK);
        // Must be read between the two clicks, since the second OK closes the dialog.
        openAfterRefusal = ::IsWindow(d.GetSafeHwnd()) && d.ContinueModal();
        TypeDlgItemText(d, IDC_MATERIAL_DELTA_LW, "40");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Please enter a positive integer between 0 and 40.");
    EXPECT_EQ(dlg.m_DeltaLw, 40u);
    // Typed before the refused OK and never again, so the refusal must not reset the other fields.
    EXPECT_EQ(dlg.m_DeltaL[0], 9.0);
}

// Row 2 is changed to 30 in the dialog, but the member must still hold 1.25 * 2 = 2.5.
TEST_F(MaterialDialog, CancelLeavesTheCallersValues) {
    CMaterialDlg dlg;
    Fill(dlg);
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MATERIAL_NAME, "anders");
        static_cast<CMaterialDlg&>(d).GetDeltaLEdit(2)->SetWindowText("30");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_Name, "Kork");
    EXPECT_EQ(dlg.m_DeltaL[2], 2.5);
}
