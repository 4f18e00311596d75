#include "app/app_view_neighbour.h"

void CAppViewNeighbour::FillPresetMenu(CMenu& menu) {
    if (m_fillPresetMenu)
        m_fillPresetMenu(menu);
}
