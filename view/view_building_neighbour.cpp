/*
 * Keeps the one installed building-acoustics object, null until set; replacing it deletes nothing.
 */
#include "view/view_building_neighbour.h"

namespace {
CViewBuildingNeighbour* g_neighbour = nullptr;
} // namespace

CViewBuildingNeighbour* GetViewBuildingNeighbour() {
    return g_neighbour;
}

void SetViewBuildingNeighbour(CViewBuildingNeighbour* neighbour) {
    g_neighbour = neighbour;
}
