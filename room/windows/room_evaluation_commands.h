#pragma once
// The view's room evaluation commands on its impulse response and on saved measurements: the speech
// intelligibility of the response, the DIN 18041 edition and limit switches, the persons' absorption
// calculator, the room-group limit chart, the room managers and the DIN 3382-3 evaluation.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CCmdUI;
class CSndView;
class CWizardReverb_settings;

// Carries out the command; false for an id that is none of them.
bool OnRoomEvaluationCommand(CSndView& view, UINT id, CWizardReverb_settings& reverb);
// Enables (and checks) the command's item; false for an id that is none of them.
bool OnUpdateRoomEvaluationCommand(CSndView& view, CCmdUI* pCmdUI, const CWizardReverb_settings& reverb);

// 32953: the STI and RASTI of the response, shown; refused below 65536 padded samples.
void RunSTIOfImpulseResponse(CSndView& view);
// The two DIN 18041 limit curves of the 2016 room over the 22 third-octave centres 63 .. 8000 Hz as a
// chart; non-zero when it was written.
int WriteDIN18041LimitChart(const CString& path, const class CDIN18041_2016& room);
