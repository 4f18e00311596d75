#pragma once
// CViewRoomReportNeighbour: the automated room reports of the view's "Reverberation time" menu, "via
// Impulse" (32990) and "via Noise" (32991). The room projects implement them and install them at
// start-up; without them both menu items are disabled and the commands do nothing.
class CSndView;

class CViewRoomReportNeighbour {
public:
    virtual ~CViewRoomReportNeighbour() = default;
    virtual void OnReverbImpulseReport(CSndView& view) = 0;
    virtual void OnReverbNoiseReport(CSndView& view) = 0;
};

CViewRoomReportNeighbour* GetViewRoomReportNeighbour();
void SetViewRoomReportNeighbour(CViewRoomReportNeighbour* neighbour);
