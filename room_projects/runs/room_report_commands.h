#pragma once
// CRoomReportCommands: the view's "via Impulse" and "via Noise" room reports — the start-up on the
// user-interface thread (the generator, a run already going, the folder, the settings and their
// dialogs, the settings file in the folder, the parameter windows) and the start of the run's thread.
#include "view/view_room_report_neighbour.h"

class CRoomReportCommands : public CViewRoomReportNeighbour {
public:
    void OnReverbImpulseReport(CSndView& view) override;
    void OnReverbNoiseReport(CSndView& view) override;
};
