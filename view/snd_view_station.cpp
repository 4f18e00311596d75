// The measurement view's commands of the noise-monitoring station.
#include <algorithm>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "view/measurement_views.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

// Does nothing when no windows neighbour is registered.
void CSndView::OnStationServer() {
    if (CViewWindowsNeighbour* windows = GetViewWindowsNeighbour())
        windows->OpenStationServerSettings(this);
}

void CSndView::OnStationInfoRequest() {
    ForEachMeasurementView(GetDocument(), [](CSndView* v) {
        // The request goes only to views whose m_nView is 0; the other views of the document are
        // passed over.
        if (v->m_nView != 0)
            return;
        CWnd* w = v->GetOwnedWindow(VIEW_WND_SIGNAL_STATISTICS);
        // Posted, so the loop does not wait for a window to answer. The handle test skips a window
        // object that has no window on screen.
        if (w && w->GetSafeHwnd())
            w->PostMessage(WM_COMMAND, kCmdStationInfo, 0);
    });
}

void CSndView::ResetSignalStatistics() {
    CWnd* w = m_pOwned[VIEW_WND_SIGNAL_STATISTICS];
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    // Both the window and the neighbour must exist; otherwise there is nothing to reset.
    if (w && windows)
        windows->ResetSignalStatistics(w);
}

// Gives the statistics window the engine's current analyser pointers and the channel to show. The
// engine keeps the array, so the window has to be told again when its entries change.
void CSndView::HandOverStationChannels() {
    CWnd* w = m_pOwned[VIEW_WND_SIGNAL_STATISTICS];
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!w || !windows || !engine)
        return;
    // The count is limited to the array's size, so a wrong channel number cannot lead the loop
    // past m_pAnalyser.
    const int channels = std::clamp(engine->m_nChannels, 0, CSoundIn::kChannels);
    for (int c = 0; c < channels; ++c)
        windows->SetSignalStatisticsAnalyser(w, c, engine->m_pAnalyser[c]);
    // The channel of the selected curve is forced into the valid range: -1 becomes 0, and a value
    // of kChannels becomes kChannels - 1.
    windows->SetSignalStatisticsChannel(w, std::clamp(GetCurveChannel(GetSelectedCurve()), 0, CSoundIn::kChannels - 1));
}
