// CSndView: the commands that arrange the view's parameter windows: add one, align them, the LEQ set,
// and the placed window of one kind that the predefined set-ups use.
#include "platform/framework/cmd_ui.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

constexpr COLORREF kGreen = 0x00FF00;
constexpr int kPlacedWidth = 350;
constexpr int kPlacedHeight = kPlacedWidth * 9 / 16;
// Kinds whose minimum and maximum read-outs mean nothing.
constexpr int kKindLeqShort = 21;
constexpr int kKindCPeak = 23;
// The LEQ set: LEQ, SPL, C peak and the measurement time.
constexpr int kLeqKinds[] = {17, 35, kKindCPeak, 20};

} // namespace

void CSndView::OnAddParamView() {
    m_ParamViews.Add();
}

CMeasuredParamView* CSndView::AddParamViewOfKind(int kind) {
    const int before = m_ParamViews.GetCount();
    if (m_ParamViews.Add() == before)
        return nullptr; // all windows in use
    CMeasuredParamView* w = m_ParamViews.GetWindow(before);
    if (!w)
        return nullptr;
    w->m_kind = kind;
    w->m_colorFont = kGreen;
    if (kind == kKindLeqShort || kind == kKindCPeak)
        w->m_statEnable = 0;
    CRect view(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetWindowRect(&view);
    const int x = view.left + (view.Width() - kPlacedWidth) / 2;
    if (w->GetSafeHwnd())
        w->MoveWindow(x, view.top, kPlacedWidth, kPlacedHeight);
    return w;
}

void CSndView::ArrangeParamViews() {
    CRect area(0, 0, 0, 0);
    if (GetSafeHwnd())
        GetWindowRect(&area);
    if (m_pPlot)
        area.left += m_pPlot->m_leftMargin;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    if (app && app->m_paramViewPosition.x >= 0) {
        const CSize size = area.Size();
        area = CRect(app->m_paramViewPosition, size);
    }
    m_ParamViews.Align(area);
}

void CSndView::OnAlignParamViews() {
    ArrangeParamViews();
}

void CSndView::OnLeqParamViews(UINT id) {
    if (!m_pSettings)
        return;
    if (m_pSettings->levelView == 0) {
        m_pSettings->levelView = 1;
        ConfigureLevelMonitor(id == kLeqWindowsCommand ? 1 : 100, 1);
    }
    m_ParamViews.RemoveAll();
    for (int kind : kLeqKinds)
        AddParamViewOfKind(kind);
    ArrangeParamViews();
}
