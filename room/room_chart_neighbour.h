#pragma once
// CRoomChartNeighbour: the room-acoustics charts that the noise reports' chart builder draws and saves
// as PNG (reverberation times and their limits over frequency). Installed at start-up; without it no
// chart is written.
#include "platform/base/cstring.h"

class CRoomChartNeighbour {
public:
    virtual ~CRoomChartNeighbour() = default;
    // Curves over the third-octave frequencies (count points each, named by the titles) saved at path;
    // non-zero when it was written.
    virtual int createRT60ChartPNG(CString path, const float* frequencies, const float* const* values,
                                   const CString* names, int curves, int count, CString title) = 0;
};

CRoomChartNeighbour* GetRoomChartNeighbour();
void SetRoomChartNeighbour(CRoomChartNeighbour* neighbour);
