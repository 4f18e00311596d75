/*
 * Holds the installed pointer and supplies the default window creation.
 */
#include "view/view_windows_neighbour.h"

namespace {
CViewWindowsNeighbour* g_windows = nullptr;
}

// An override that makes only some kinds can call this version for the rest.
CWnd* CViewWindowsNeighbour::CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view) {
    return CreateStandardOwnedWindow(kind, view);
}

CViewWindowsNeighbour* GetViewWindowsNeighbour() {
    return g_windows;
}

void SetViewWindowsNeighbour(CViewWindowsNeighbour* windows) {
    g_windows = windows;
}
