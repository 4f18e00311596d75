#pragma once
// CViewPlaceNeighbour: the room manager's choice of the measurement place for the view's report
// commands: the project manager on the program's level record, and the check that the chosen section
// holds measurements. Installed at start-up; without it the view asks with a folder browser opened at
// the level measurements.
#include "platform/base/cstring.h"

class CViewPlaceNeighbour {
public:
    virtual ~CViewPlaceNeighbour() = default;
    // The folder of the chosen section of the level measurements; empty when nothing was chosen.
    virtual CString SelectLevelMeasurementFolder(const CString& title) = 0;
};

CViewPlaceNeighbour* GetViewPlaceNeighbour();
void SetViewPlaceNeighbour(CViewPlaceNeighbour* neighbour);
