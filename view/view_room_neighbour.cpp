/*
 * Publishes one pointer between threads; the atomic covers the pointer itself, not the lifetime of
 * the object behind it.
 */
#include "view/view_room_neighbour.h"

#include <atomic>

namespace {
std::atomic<CViewRoomNeighbour*> g_room{nullptr};
}

CViewRoomNeighbour* GetViewRoomNeighbour() {
    return g_room.load();
}

void SetViewRoomNeighbour(CViewRoomNeighbour* room) {
    g_room.store(room);
}
