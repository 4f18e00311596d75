/*
 * Publishes the installed room-acoustics object through an atomic pointer, so a reading thread
 * gets the old or new one.
 */
#include "view/view_impulse_neighbour.h"

#include <atomic>

namespace {
// Read by assistant threads too.
std::atomic<CViewImpulseNeighbour*> g_neighbour{nullptr};
} // namespace

CViewImpulseNeighbour* GetViewImpulseNeighbour() {
    return g_neighbour.load();
}

void SetViewImpulseNeighbour(CViewImpulseNeighbour* neighbour) {
    g_neighbour = neighbour;
}
