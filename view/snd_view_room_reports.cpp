// The view's automated room reports: thin forwarders onto the room projects' handlers.
#include "view/snd_view.h"
#include "view/view_room_report_neighbour.h"

void CSndView::OnReverbImpulseReport() {
    if (CViewRoomReportNeighbour* reports = GetViewRoomReportNeighbour())
        reports->OnReverbImpulseReport(*this);
}

void CSndView::OnReverbNoiseReport() {
    if (CViewRoomReportNeighbour* reports = GetViewRoomReportNeighbour())
        reports->OnReverbNoiseReport(*this);
}

void CSndView::OnUpdateReverbReport(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetViewRoomReportNeighbour() != nullptr);
}
