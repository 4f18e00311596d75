#include "view/view_windows_neighbour.h"

namespace {
CViewWindowsNeighbour* g_windows = nullptr;
}

CViewWindowsNeighbour* GetViewWindowsNeighbour() {
    return g_windows;
}

void SetViewWindowsNeighbour(CViewWindowsNeighbour* windows) {
    g_windows = windows;
}
