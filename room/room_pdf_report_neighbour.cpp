#include "room/room_pdf_report_neighbour.h"

#include <atomic>

namespace {
// Report runs read it on their own threads.
std::atomic<CRoomPdfReportNeighbour*> g_neighbour{nullptr};
} // namespace

CRoomPdfReportNeighbour* GetRoomPdfReportNeighbour() {
    return g_neighbour.load();
}

void SetRoomPdfReportNeighbour(CRoomPdfReportNeighbour* neighbour) {
    g_neighbour.store(neighbour);
}
