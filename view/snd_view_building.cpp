// The view's building-acoustics commands: each opens its dialog through the building-acoustics neighbour.
#include "platform/framework/cmd_ui.h"
#include "view/snd_view.h"
#include "view/view_building_neighbour.h"

// Passes the listed command ids to the building-acoustics neighbour. HasCommand decides both
// whether an item is enabled and whether it runs, so without a neighbour, or for an id it lacks,
// the item is disabled and nothing happens.
const UINT CSndView::kBuildingAcousticsCommands[kBuildingAcousticsCommandCount] = {
    33151, 33154, 33201, 33202, 33203, 33283, 33168, 33245, 33273, 33155, 33205, 33204, 33282};

void CSndView::OnBuildingAcoustics(UINT id) {
    CViewBuildingNeighbour* building = GetViewBuildingNeighbour();
    if (building && building->HasCommand(id))
        building->RunCommand(this, id);
}

void CSndView::OnUpdateBuildingAcoustics(CCmdUI* pCmdUI) {
    CViewBuildingNeighbour* building = GetViewBuildingNeighbour();
    pCmdUI->Enable(building && building->HasCommand(pCmdUI->m_nID));
}
