// The measurement view's commands of the noise-monitoring station.
#include "view/measurement_views.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

void CSndView::OnStationServer() {
    if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
        windows->OpenStationServerSettings(this);
}

void CSndView::OnStationInfoRequest() {
    ForEachMeasurementView(GetDocument(), [](CSndView* v) {
        if (v->m_nView != 0)
            return;
        CWnd* w = v->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS);
        if (w && w->GetSafeHwnd())
            w->PostMessage(WM_COMMAND, kCmdStationInfo, 0);
    });
}

void CSndView::ResetSignalStatistics() {
    CWnd* w = m_pOwned[VIEW_WND_SIGNAL_STATISTICS];
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (w && windows)
        windows->ResetSignalStatistics(w);
}
