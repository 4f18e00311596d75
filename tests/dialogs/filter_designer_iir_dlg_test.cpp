/*
 * Drives the filter designer dialog through scripts: one queued with PushDialogScript acts as the
 * user once DoModal opens the dialog, and checks the controls and the preview from inside. After
 * DoModal returns, the tests read the dialog's members to see what OK stored. One test never opens
 * the dialog and calls ComputePreview directly.
 */
#include "dialogs/filter_designer_iir_dlg.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/filter_dialog_templates.h"
#include "dialogs/program_icon.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/icon_pixels.h"

namespace {

class FilterDesignerIIRDlgTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        dlg.m_dSampleRate = 48000.0;
    }
    void TearDown() override {
        // A script left over means a dialog that should have opened did not. The count is taken
        // before the clearing, which keeps a stale script out of the next test's dialog.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    CFilterDesignerIIRDlg dlg;
};

} // namespace

TEST_F(FilterDesignerIIRDlgTest, DefaultsAndTheLimitsOfThePreview) {
    EXPECT_EQ(dlg.m_nType, 0);
    EXPECT_DOUBLE_EQ(dlg.m_dFrequency, 1000.0);
    EXPECT_DOUBLE_EQ(dlg.m_dGain, 10.0);
    EXPECT_DOUBLE_EQ(dlg.m_dQ, 0.5);
    PushDialogScript([&](CDialog& d) {
        EXPECT_DOUBLE_EQ(dlg.m_preview.m_plot.m_view.m_yMin, -20.0);
        EXPECT_DOUBLE_EQ(dlg.m_preview.m_plot.m_view.m_yMax, 20.0);
        auto* type = static_cast<CComboBox*>(d.GetDlgItem(IDC_FILTER_TYPE));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetCount(), 5);
        CString name;
        type->GetLBText(4, name);
        EXPECT_STREQ(name, "Peak");
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(FilterDesignerIIRDlgTest, RefreshDrawsThePeakSelectedBeforeOkAndOkStoresItsIndex) {
    PushDialogScript([&](CDialog& d) {
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        // 1000 Hz lies at 97.5 steps of 21000 / 2048 Hz: the low pass is still near 0 dB there.
        const std::vector<float> lowPass = dlg.m_preview.m_shown;
        SelectDlgItem(d, IDC_FILTER_TYPE, 4);
        TypeDlgItemText(d, IDC_FILTER_Q, "2");
        ClickDlgButton(d, IDC_FILTER_REFRESH);
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        // lowPass is a copy taken before the refresh, so this compares two curves and not one with
        // itself.
        EXPECT_NE(dlg.m_preview.m_shown, lowPass);
        const double step = dlg.m_preview.GetStep();
        // 1000 / 10.254 is 97.52 and rounds to point 98, about 1005 Hz; the 0.3 dB allows for
        // sitting beside the peak.
        const int at1k = static_cast<int>(std::lround(1000.0 / step));
        EXPECT_NEAR(20.0 * std::log10(dlg.m_preview.m_shown[at1k]), 10.0, 0.3);
        EXPECT_NEAR(20.0 * std::log10(dlg.m_preview.m_shown[static_cast<int>(std::lround(20000.0 / step))]),
                    0.0, 0.5);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nType, 4);
    EXPECT_DOUBLE_EQ(dlg.m_dQ, 2.0);
}

TEST_F(FilterDesignerIIRDlgTest, WithoutASampleRateNoPointIsNotANumber) {
    CFilterDesignerIIRDlg unset;
    // The dialog is never opened here, so the preview gets its limits by hand before the first
    // computation.
    unset.m_preview.Init(-20.0, 20.0);
    for (int type = 0; type < 5; ++type) {
        unset.m_nType = type;
        unset.ComputePreview();
        // Zero has no level in dB, so the points must lie above it. The comparison also fails for
        // NaN, and isfinite catches infinity.
        for (float v : unset.m_preview.m_shown)
            ASSERT_TRUE(v > 0.0f && std::isfinite(v)) << type;
    }
}

TEST_F(FilterDesignerIIRDlgTest, AnswersTheProgramIconForDraggingAndDrawsItWhileMinimised) {
    HICON icon = LoadProgramIcon();
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(d.SendMessage(WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(icon));
        // Minimise first: the paint that follows must find the window iconic to draw the icon.
        d.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        d.SendMessage(WM_PAINT, 0, 0);
        EXPECT_TRUE(WindowShowsIconCentred(d, icon));
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
