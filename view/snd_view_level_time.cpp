// CSndView: the level-time view's exports of its range, its low-frequency reports and its time markers.
// The statistics these work on belong to the channel analysers above the view, so each handler hands
// the work to the file-evaluation neighbour; without it nothing is changed.
#include "platform/framework/cmd_ui.h"
#include "view/snd_view.h"
#include "view/view_file_evaluation_neighbour.h"

namespace {

CViewFileEvaluationNeighbour* LevelTimeNeighbour() {
    CViewFileEvaluationNeighbour* files = GetViewFileEvaluationNeighbour();
    return files && files->HasLevelTimeCommands() ? files : nullptr;
}

} // namespace

#define QVX_FORWARD(name)                                                                                    \
    void CSndView::name() {                                                                                  \
        if (CViewFileEvaluationNeighbour* files = LevelTimeNeighbour())                                      \
            files->name(*this);                                                                              \
    }

QVX_FORWARD(OnExportRangeFloat)
QVX_FORWARD(OnExportRangeSpectraAllChannels)
QVX_FORWARD(OnExportRangeMeasurement)
QVX_FORWARD(OnReportDIN45680_2020)
QVX_FORWARD(OnReportDIN45680_1997)
QVX_FORWARD(OnAddExcludeMarker)
QVX_FORWARD(OnAddIncludeMarker)
QVX_FORWARD(OnAddGainMarker)
QVX_FORWARD(OnRenameMarker)
QVX_FORWARD(OnSetMarkerTime)
QVX_FORWARD(OnMarkerOverview)
QVX_FORWARD(DrawTimeMarkers)
QVX_FORWARD(OnLoudnessVersusRPM)
QVX_FORWARD(OnSweepOfWaveFile)
QVX_FORWARD(OnSweepDetectorConfig)

#undef QVX_FORWARD

void CSndView::OnUpdateLevelTimeCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(LevelTimeNeighbour() != nullptr);
}

LRESULT CSndView::OnNotifyGDIO_drag_end(WPARAM wParam, LPARAM) {
    m_bDataChanged = 1;
    CViewFileEvaluationNeighbour* files = LevelTimeNeighbour();
    return files ? files->OnNotifyGDIO_drag_end(*this, wParam) : 0;
}

LRESULT CSndView::OnNotifyGDIO_dbl_click(WPARAM wParam, LPARAM) {
    m_bDataChanged = 1;
    CViewFileEvaluationNeighbour* files = LevelTimeNeighbour();
    return files ? files->OnNotifyGDIO_dbl_click(*this, wParam) : 0;
}

LRESULT CSndView::OnNotifyGDIO_allow(WPARAM, LPARAM) {
    return 1;
}

LRESULT CSndView::OnNotifyGDIO_dbl_click2(WPARAM wParam, LPARAM) {
    m_bDataChanged = 1;
    CViewFileEvaluationNeighbour* files = LevelTimeNeighbour();
    return files ? files->OnNotifyGDIO_dbl_click2(*this, wParam) : 0;
}
