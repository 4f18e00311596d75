/*
 * Keeps a non-owning pointer to the installed application object, null until set, and passes
 * smoothing selections to its combo box, reading -1 when that box has no window.
 */
#include "view/view_app_neighbour.h"

#include "platform/framework/combo_box.h"

namespace {
CViewAppNeighbour* g_app = nullptr;
}

CViewAppNeighbour* GetViewAppNeighbour() {
    return g_app;
}

void SetViewAppNeighbour(CViewAppNeighbour* app) {
    g_app = app;
}

int CViewAppNeighbour::GetSmoothingEntry() {
    CComboBox* box = GetSmoothingBox();
    return box && box->GetSafeHwnd() ? box->GetCurSel() : -1;
}

void CViewAppNeighbour::SelectSmoothingEntry(int index) {
    CComboBox* box = GetSmoothingBox();
    if (box && box->GetSafeHwnd())
        box->SetCurSel(index);
}
