#pragma once
// CViewRoomNeighbour: the room-acoustics reports that the view's control thread runs (impulse
// response, reverberation time per band, octave decay curves). Installed by room acoustics at
// start-up; without it these jobs end at once. The reports run on the view's worker thread at
// below-normal priority and should end soon after the view's cancel request
// (CSndView::IsControlCancelRequested).
#include "platform/base/win_types.h"

class CDC;
class CSndView;

class CViewRoomNeighbour {
public:
    virtual ~CViewRoomNeighbour() = default;
    virtual void RunImpulseResponseReport(CSndView* view) = 0;
    virtual void RunReverberationReport(CSndView* view) = 0;
    virtual void RunDecayCurveReport(CSndView* view) = 0;
    // The room-acoustics layer over the view's curves; without room acoustics nothing is drawn.
    virtual void DrawRoomAcousticsLayer(CSndView* view, CDC* dc, const RECT& plot) {
        (void)view, (void)dc, (void)plot;
    }
};

CViewRoomNeighbour* GetViewRoomNeighbour();
void SetViewRoomNeighbour(CViewRoomNeighbour* room);
