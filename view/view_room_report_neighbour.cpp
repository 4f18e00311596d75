/*
 * Getter and setter share one pointer kept in a function-local static.
 */
#include "view/view_room_report_neighbour.h"

namespace {

// Returns a reference, so the setter can assign through the call.
CViewRoomReportNeighbour*& Neighbour() {
    static CViewRoomReportNeighbour* neighbour = nullptr;
    return neighbour;
}

} // namespace

CViewRoomReportNeighbour* GetViewRoomReportNeighbour() {
    return Neighbour();
}

void SetViewRoomReportNeighbour(CViewRoomReportNeighbour* neighbour) {
    Neighbour() = neighbour;
}
