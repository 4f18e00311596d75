/*
 * Opens the frequency response dialog on arrays owned by the test and checks, from a queued
 * script, the points its plot holds. The caller sets the count and the pointers before DoModal and
 * reads the overlay flag afterwards. Values at or below zero have no logarithm, so the plot gets a
 * floor magnitude for them.
 */
#include "dialogs/frequency_response_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/filter_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"

namespace {

class FrequencyResponseDlgTest : public ConfigHomeTest {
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

} // namespace

TEST_F(FrequencyResponseDlgTest, DrawsTheCallersCurveWithZerosAtTheFloorAndLeavesItsArraysAlone) {
    float f[4] = {10.0f, 100.0f, 1000.0f, 10000.0f};
    float m[4] = {1.0f, 0.0f, -2.0f, 10.0f};
    CFrequencyResponseDlg dlg;
    dlg.m_nPoints = 4;
    dlg.m_pFrequencies = f;
    dlg.m_pMagnitudes = m;
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItem(IDC_FILTER_REFRESH), nullptr);
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        const CPlotEngine& plot = dlg.m_preview.m_plot;
        ASSERT_EQ(plot.GetPointCount(), 4);
        EXPECT_FLOAT_EQ(plot.m_xArray[2], 1000.0f);
        EXPECT_FLOAT_EQ(plot.m_yData[1], CFilterPreview::kFloorMagnitude);
        EXPECT_FLOAT_EQ(plot.m_yData[2], CFilterPreview::kFloorMagnitude);
        // The plot keeps linear magnitudes: 10 stays 10 here, which as a level is 20 dB.
        EXPECT_FLOAT_EQ(plot.m_yData[3], 10.0f);
        EXPECT_DOUBLE_EQ(plot.m_view.m_yMin, -20.0);
        EXPECT_DOUBLE_EQ(plot.m_view.m_yMax, 20.0);
        ClickDlgButton(d, IDC_FILTER_COPY_OVERLAY);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCopyAsOverlay, 1);
    // The floor went into the plot's own data; the zero and the negative value passed in are still
    // there.
    EXPECT_FLOAT_EQ(m[1], 0.0f);
    EXPECT_FLOAT_EQ(m[2], -2.0f);
}

TEST_F(FrequencyResponseDlgTest, PaintsNothingWithoutTheCallersArrays) {
    CFrequencyResponseDlg dlg;
    // Count and pointers are left at their defaults, so the paint must get by with no points at
    // all.
    PushDialogScript([&](CDialog& d) {
        ::SendMessage(d.GetSafeHwnd(), WM_PAINT, 0, 0);
        EXPECT_EQ(dlg.m_preview.m_plot.GetPointCount(), 0);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCopyAsOverlay, 0);
}
