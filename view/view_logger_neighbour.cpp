/*
 * Stores the logging object for the view; setting null uninstalls it without deleting it.
 */
#include "view/view_logger_neighbour.h"

namespace {
CViewLoggerNeighbour* g_logger = nullptr;
}

CViewLoggerNeighbour* GetViewLoggerNeighbour() {
    return g_logger;
}

void SetViewLoggerNeighbour(CViewLoggerNeighbour* logger) {
    g_logger = logger;
}
