/*
 * Maps limit indices to data formats and holds one installed pointer, null until set.
 */
#include "view/view_production_neighbour.h"

namespace {
CViewProductionNeighbour* g_production = nullptr;
}

int GetLimitFileFormat(int index) {
    // The second group has a gap: 9 gives 2, but 10 falls to the default and gives 0.
    switch (index) {
    case 1:
    case 2:
        return 1;
    case 9:
    case 11:
    case 12:
    case 13:
        return 2;
    default:
        return 0;
    }
}

CViewProductionNeighbour* GetViewProductionNeighbour() {
    return g_production;
}

void SetViewProductionNeighbour(CViewProductionNeighbour* production) {
    g_production = production;
}
