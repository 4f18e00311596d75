#pragma once
// CViewProductionNeighbour: what the measurement view uses of the production test: the limit files it
// loads as overlays. Installed by the production test at start-up; without it no limit file exists.
#include "platform/base/cstring.h"

class CViewProductionNeighbour {
public:
    virtual ~CViewProductionNeighbour() = default;
    // The path of limit file n in the limit folder (empty: none).
    virtual CString GetLimitFilePath(int index) = 0;
    // The name the overlay of limit n shows.
    virtual CString GetLimitDisplayName(int index) = 0;
};

// The data format of limit index n as LoadOverlayTextFile takes it: 1 (linear %) for 1 and 2, 2 (linear)
// for 9, 11, 12 and 13, 0 (dB) for the others.
int GetLimitFileFormat(int index);

CViewProductionNeighbour* GetViewProductionNeighbour();
void SetViewProductionNeighbour(CViewProductionNeighbour* production);
