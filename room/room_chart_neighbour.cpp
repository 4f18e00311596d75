#include "room/room_chart_neighbour.h"

namespace {

CRoomChartNeighbour*& Neighbour() {
    static CRoomChartNeighbour* neighbour = nullptr;
    return neighbour;
}

} // namespace

CRoomChartNeighbour* GetRoomChartNeighbour() {
    return Neighbour();
}

void SetRoomChartNeighbour(CRoomChartNeighbour* neighbour) {
    Neighbour() = neighbour;
}
