#include "view/view_app_neighbour.h"

namespace {
CViewAppNeighbour* g_app = nullptr;
}

CViewAppNeighbour* GetViewAppNeighbour() {
    return g_app;
}

void SetViewAppNeighbour(CViewAppNeighbour* app) {
    g_app = app;
}
