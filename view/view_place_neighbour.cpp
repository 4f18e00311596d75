/*
 * Keeps one program-wide pointer, null until set; the setter takes no ownership and deletes
 * nothing.
 */
#include "view/view_place_neighbour.h"

namespace {
CViewPlaceNeighbour* g_neighbour = nullptr;
} // namespace

CViewPlaceNeighbour* GetViewPlaceNeighbour() {
    return g_neighbour;
}

void SetViewPlaceNeighbour(CViewPlaceNeighbour* neighbour) {
    g_neighbour = neighbour;
}
