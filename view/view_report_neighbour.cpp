/*
 * Holds the installed pointer in an atomic, so one thread can read it while another replaces it.
 */
#include "view/view_report_neighbour.h"

#include <atomic>

namespace {
std::atomic<CViewReportNeighbour*> g_reports{nullptr};
}

CViewReportNeighbour* GetViewReportNeighbour() {
    return g_reports.load();
}

void SetViewReportNeighbour(CViewReportNeighbour* reports) {
    g_reports.store(reports);
}
