// The view's tool and service commands: owned windows shown from any view, the service-menu rule, the
// generator link ratio and the smoothing box.
#include <gtest/gtest.h>

#include <cmath>

#include "generator/generator_matrix.h"
#include "live_view_fixture.h"
#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/headless_ui.h"

namespace {

using Tools = live_view::Fixture;

class ServiceApp : public live_view::TestApp {
public:
    bool GetServiceMenuFlag() override { return service; }
    bool service = false;
};

struct Probe : CCmdUI {
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    int enabled = -1;
};

} // namespace

TEST_F(Tools, PerformanceMonitorOfViewZeroIsShownFromViewOne) {
    NewDocument(2);
    CSndView* v0 = ViewOf(0);
    CSndView* v1 = ViewOf(1);
    ASSERT_NE(v1, nullptr);
    auto* monitor = new live_view::NotingWnd;
    ASSERT_TRUE(monitor->CreateEx(0, nullptr, "monitor", WS_OVERLAPPED, 10, 10, 200, 100, nullptr, nullptr));
    delete v0->m_pOwned[VIEW_WND_PERFORMANCE];
    v0->m_pOwned[VIEW_WND_PERFORMANCE] = monitor; // the view owns it from now on
    delete v1->m_pOwned[VIEW_WND_PERFORMANCE];
    v1->m_pOwned[VIEW_WND_PERFORMANCE] = nullptr;
    v1->SendMessage(WM_COMMAND, 33220);
    EXPECT_TRUE(monitor->IsWindowVisible());
    Probe probe;
    probe.m_nID = 33220;
    v1->OnCmdMsg(33220, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_EQ(probe.enabled, 1);
}

TEST_F(Tools, ServiceCommandsFollowTheServiceMenuFlag) {
    ServiceApp service;
    SetViewAppNeighbour(&service);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    for (bool on : {false, true}) {
        service.service = on;
        for (UINT id : {33223u, 33130u, 33133u, 33225u}) {
            Probe probe;
            probe.m_nID = id;
            v->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
            EXPECT_EQ(probe.enabled, on ? 1 : 0) << id;
        }
    }
    Probe upload;
    upload.m_nID = 33128;
    v->OnCmdMsg(33128, CN_UPDATE_COMMAND_UI, &upload, nullptr);
    EXPECT_EQ(upload.enabled, 1);
    SetViewAppNeighbour(&app);
}

TEST_F(Tools, SmoothingBoxAndLinkRatio) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    engine.m_bSmoothing = 0;
    engine.m_dSmoothingOctaves = 6.0;
    v->ApplySmoothingChoice("other"); // on with the last width
    EXPECT_EQ(engine.m_bSmoothing, 1);
    EXPECT_EQ(engine.m_dSmoothingOctaves, 6.0);
    v->ApplySmoothingChoice("1/24");
    EXPECT_EQ(engine.m_dSmoothingOctaves, 24.0);
    v->ApplySmoothingChoice("off");
    EXPECT_EQ(engine.m_bSmoothing, 0);
    EXPECT_EQ(engine.m_dSmoothingOctaves, 24.0);
    v->ApplySmoothingChoice("1/7"); // no entry: nothing
    EXPECT_EQ(engine.m_bSmoothing, 0);

    EXPECT_EQ(v->SendMessage(0x40B, 3, 4), 0);
    EXPECT_DOUBLE_EQ(v->m_dGeneratorLinkRatio, 0.75);
    v->SendMessage(0x40B, 3, 0); // no ratio without a divisor
    EXPECT_DOUBLE_EQ(v->m_dGeneratorLinkRatio, 0.75);
}

TEST_F(Tools, PageSetupStoresTheTextsAndTitlesTheFrame) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_PAGE_TITLE, "Hall A");
        TypeDlgItemText(dlg, IDC_PAGE_ANNOTATION, "row 12");
        ClickDlgButton(dlg, IDOK);
    });
    v->SendMessage(WM_COMMAND, 57605);
    EXPECT_EQ(v->m_pSettings->windowTitle, "Hall A");
    EXPECT_EQ(v->m_pSettings->printAnnotation, "row 12");
    CString caption;
    v->GetParentFrame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Hall A");
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_PAGE_TITLE, "other");
        ClickDlgButton(dlg, IDCANCEL);
    });
    v->SendMessage(WM_COMMAND, 57605);
    EXPECT_EQ(v->m_pSettings->windowTitle, "Hall A");
}

namespace {

class MatrixWindows : public live_view::TestWindows {
public:
    CGeneratorMatrix* GetGeneratorMatrix() override { return &matrix; }
    void RefreshGeneratorWindow() override { ++refreshes; }
    CGeneratorMatrix matrix;
    int refreshes = 0;
};

} // namespace

TEST_F(Tools, TrackingLevelSetsTheCalibratedOutputsAndLinksToggle) {
    MatrixWindows generators;
    SetViewWindowsNeighbour(&generators);
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CGenerator_channel_settings ch = generators.matrix.GetChannel(0);
    ch.m_calibrated = 1;
    generators.matrix.SetChannel(0, ch);
    v->SendMessage(WM_COMMAND, 32996); // the dialog's default 500 mV
    const double expected = 0.5 / (CGeneratorMatrix::kHalfSineRms * std::pow(10.0, generators.matrix.m_masterGainDB / 20.0));
    EXPECT_NEAR(generators.matrix.GetChannel(0).m_calibratedTargetValue, expected, 1e-9);
    EXPECT_EQ(generators.refreshes, 1);
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDCANCEL); });
    v->SendMessage(WM_COMMAND, 32996);
    EXPECT_EQ(generators.refreshes, 1);

    v->SendMessage(WM_COMMAND, 32923);
    EXPECT_EQ(generators.matrix.m_linkMode, 1);
    v->SendMessage(WM_COMMAND, 32924);
    EXPECT_EQ(generators.matrix.m_linkMode, 2);
    v->SendMessage(WM_COMMAND, 32924);
    EXPECT_EQ(generators.matrix.m_linkMode, 0);
    SetViewWindowsNeighbour(&windows);
}
