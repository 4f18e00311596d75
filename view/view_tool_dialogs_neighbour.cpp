/*
 * The getter returns null until the setter has run, so callers must test the result.
 */
#include "view/view_tool_dialogs_neighbour.h"

namespace {
CViewToolDialogsNeighbour* g_neighbour = nullptr;
} // namespace

CViewToolDialogsNeighbour* GetViewToolDialogsNeighbour() {
    return g_neighbour;
}

void SetViewToolDialogsNeighbour(CViewToolDialogsNeighbour* neighbour) {
    g_neighbour = neighbour;
}
