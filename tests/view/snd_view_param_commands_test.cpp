// The commands that arrange a view's parameter windows: one more, lined up next to the plot, the LEQ set,
// and one window of a kind placed over the top of the view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "live_view_fixture.h"
#include "platform/framework/headless_ui.h"
#include "view/measured_param_view.h"

namespace {

using ParamCommands = live_view::Fixture;

CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
}

} // namespace

TEST_F(ParamCommands, WindowOfAKindIsGreenAndCentredOverTheTopOfTheView) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const CRect view = WindowRect(v);
    ASSERT_GT(view.Width(), 350);
    for (int kind : {21, 23, 17}) {
        CMeasuredParamView* w = v->AddParamViewOfKind(kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->m_kind, kind);
        EXPECT_EQ(w->m_colorFont, RGB(0, 255, 0));
        EXPECT_EQ(w->m_statEnable, kind == 17 ? 1 : 0) << kind;
        const CRect r = WindowRect(w);
        EXPECT_EQ(r.Width(), 350);
        EXPECT_EQ(r.Height(), 196);
        EXPECT_EQ(r.top, view.top);
        EXPECT_LE(std::abs((r.left + r.right) - (view.left + view.right)), 1);
    }
    while (v->m_ParamViews.GetCount() < CParamViewManager::kSlots)
        v->SendMessage(WM_COMMAND, 32875);
    EXPECT_EQ(v->AddParamViewOfKind(17), nullptr); // all sixteen in use
    EXPECT_EQ(v->m_ParamViews.GetCount(), 16);
}

TEST_F(ParamCommands, LeqSetGivesFourGreenWindowsSideBySide) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_ParamViews.Add();
    v->m_pSettings->levelView = 0;
    v->SendMessage(WM_COMMAND, 32959);
    EXPECT_EQ(v->m_pSettings->levelView, 1);
    EXPECT_EQ(engine.m_LevelMonitor.enable, 1);
    // The level over time is drawn in dB (a linear axis would show every level near 0 dB).
    EXPECT_EQ(v->GetViewMode(), MODE_ENERGY_TIME);
    EXPECT_EQ(v->m_pPlot->m_data.m_valueLogMode, 1);
    ASSERT_EQ(v->m_ParamViews.GetCount(), 4);
    const int kinds[] = {17, 35, 23, 20};
    const CRect view = WindowRect(v);
    int x = view.left + v->m_pPlot->m_leftMargin;
    for (int i = 0; i < 4; ++i) {
        CMeasuredParamView* w = v->m_ParamViews.GetWindow(i);
        EXPECT_EQ(w->m_kind, kinds[i]);
        EXPECT_EQ(w->m_colorFont, RGB(0, 255, 0));
        EXPECT_EQ(w->m_statEnable, kinds[i] == 23 ? 0 : 1);
        const CRect r = WindowRect(w);
        EXPECT_EQ(r.left, x) << i;
        EXPECT_EQ(r.top, view.top);
        x = r.right;
    }
}

// The parameter windows are top-level windows placed on the screen: the row starts at the view's top-left
// corner as the screen has it, moved right by the plot's left margin, wherever the main window lies.
TEST_F(ParamCommands, AlignLinesTheWindowsUpOnTheScreenFromTheViewsCorner) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    for (int i = 0; i < 3; ++i)
        v->SendMessage(WM_COMMAND, 32875);
    for (const CPoint at : {CPoint(0, 0), CPoint(240, 130)}) {
        SCOPED_TRACE(at.x);
        main->SetWindowPos(nullptr, at.x, at.y, 1200, 800, SWP_NOZORDER);
        Pump();
        CPoint corner(0, 0);
        v->ClientToScreen(&corner);
        ASSERT_GE(corner.x, at.x);
        ASSERT_GE(corner.y, at.y);
        v->SendMessage(WM_COMMAND, 32957);
        int x = corner.x + v->m_pPlot->m_leftMargin;
        for (int i = 0; i < 3; ++i) {
            const CRect r = WindowRect(v->m_ParamViews.GetWindow(i));
            EXPECT_EQ(r.TopLeft(), CPoint(x, corner.y)) << i;
            x = r.right;
        }
    }
}

TEST_F(ParamCommands, AlignStartsAtTheSavedPosition) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 32875);
    v->SendMessage(WM_COMMAND, 32875);
    ASSERT_EQ(v->m_ParamViews.GetCount(), 2);
    app.m_paramViewPosition = POINT{40, 50};
    v->SendMessage(WM_COMMAND, 32957);
    const CRect first = WindowRect(v->m_ParamViews.GetWindow(0));
    const CRect second = WindowRect(v->m_ParamViews.GetWindow(1));
    EXPECT_EQ(first.TopLeft(), CPoint(40, 50));
    EXPECT_EQ(second.TopLeft(), CPoint(first.right, 50));
    app.m_paramViewPosition = POINT{-1, -1};
}
