/*
 * The pointer is plain and unlocked, so set it before other threads read it.
 */
#include "view/view_sweep_neighbour.h"

namespace {
CViewSweepNeighbour* g_sweeps = nullptr;
}

CViewSweepNeighbour* GetViewSweepNeighbour() {
    return g_sweeps;
}

void SetViewSweepNeighbour(CViewSweepNeighbour* sweeps) {
    g_sweeps = sweeps;
}
