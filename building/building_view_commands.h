#pragma once
// The building-acoustics commands of the measurement view: each opens its dialog as a local object with
// the mode values of its standard and runs it modally.
#include "view/view_building_neighbour.h"

class CBuildingViewCommands : public CViewBuildingNeighbour {
public:
    bool HasCommand(UINT id) override;
    void RunCommand(CSndView* view, UINT id) override;
};

// The program's instance, installed for the views at start-up and removed at the end.
void InstallBuildingAcousticsCommands();
void RemoveBuildingAcousticsCommands();
