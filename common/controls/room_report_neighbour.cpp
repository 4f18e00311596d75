#include "common/controls/room_report_neighbour.h"

#include <atomic>

namespace {
std::atomic<CRoomReportNeighbour*> g_neighbour{nullptr};
}

CRoomReportNeighbour* GetRoomReportNeighbour() {
    return g_neighbour.load();
}

CRoomReportNeighbour* SetRoomReportNeighbour(CRoomReportNeighbour* neighbour) {
    return g_neighbour.exchange(neighbour);
}
