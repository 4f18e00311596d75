/*
 * Holds the one process-wide pointer to the installed reports and falls back to a do-nothing
 * object when there is none.
 */
#include "logging/logger_report_neighbour.h"

#include <atomic>

namespace {

std::atomic<CLoggerReportNeighbour*> g_installed{nullptr};

} // namespace

CLoggerReportNeighbour& CLoggerReportNeighbour::Get() {
    static CLoggerReportNeighbour absent;
    CLoggerReportNeighbour* n = g_installed.load();
    return n ? *n : absent;
}

void CLoggerReportNeighbour::Install(CLoggerReportNeighbour* neighbour) {
    g_installed = neighbour;
}
