#pragma once
// CViewBuildingNeighbour: the building-acoustics dialogs that the view's measurement menu opens (sound
// insulation, floor coverings, sound power and the multiplot of saved sets). The building-acoustics
// subsystem installs one at start-up; without it, or for a command whose dialog it does not offer, the
// command is disabled and does nothing.
#include "platform/system/window_api.h"

class CSndView;

class CViewBuildingNeighbour {
public:
    virtual ~CViewBuildingNeighbour() = default;
    virtual bool HasCommand(UINT id) = 0;
    // Shows the command's dialog modally; it is gone when this returns.
    virtual void RunCommand(CSndView* view, UINT id) = 0;
};

CViewBuildingNeighbour* GetViewBuildingNeighbour();
void SetViewBuildingNeighbour(CViewBuildingNeighbour* neighbour);
