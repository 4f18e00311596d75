#include "dsp/files/sweep_detector_dlg.h"

#include <gtest/gtest.h>

#include "platform/framework/button.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"

namespace {

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

TEST(SweepDetectorDlg, ShowsTheRecordAndTakesTheEntriesOnOK) {
    ClearDialogScripts();
    CSweepDetectorDlg d;
    EXPECT_EQ(d.m_settings.m_dStartFrequency, 50.0);
    EXPECT_EQ(d.m_settings.m_nSweepKind, 0);
    d.m_settings.m_dStopFrequency = 1000;
    PushDialogScript([](CDialog& dlg) {
        CString title;
        dlg.GetWindowText(title);
        EXPECT_STREQ(title, "Sweep Detector config");
        EXPECT_EQ(atof(Text(dlg, IDC_SWEEP_START)), 50.0);
        EXPECT_EQ(atof(Text(dlg, IDC_SWEEP_STOP)), 1000.0);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SWEEP_LINEAR), BST_CHECKED);
        TypeDlgItemText(dlg, IDC_SWEEP_START, "20");
        TypeDlgItemText(dlg, IDC_SWEEP_TIME, "12.5");
        ClickDlgButton(dlg, IDC_SWEEP_LOGARITHMIC);
        ClickDlgButton(dlg, IDOK);
    });
    ASSERT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_settings.m_dStartFrequency, 20.0);
    EXPECT_EQ(d.m_settings.m_dStopFrequency, 1000.0);
    EXPECT_EQ(d.m_settings.m_dSweepTime, 12.5);
    EXPECT_EQ(d.m_settings.m_nSweepKind, 1);

    CSweepDetectorDlg cancelled;
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_SWEEP_START, "99");
        ClickDlgButton(dlg, IDCANCEL);
    });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.m_settings.m_dStartFrequency, 50.0);
    EXPECT_EQ(PendingDialogScripts(), 0u);
}

} // namespace
