/*
 * Holds the installed DSP dialogs object as a plain pointer; callers must expect null before
 * installation.
 */
#include "view/view_dsp_dialogs_neighbour.h"

namespace {
CViewDspDialogsNeighbour* g_neighbour = nullptr;
} // namespace

CViewDspDialogsNeighbour* GetViewDspDialogsNeighbour() {
    return g_neighbour;
}

void SetViewDspDialogsNeighbour(CViewDspDialogsNeighbour* neighbour) {
    g_neighbour = neighbour;
}
