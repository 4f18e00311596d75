#pragma once
// CViewSpeechNeighbour: the speech-intelligibility windows of the room-acoustics subsystem that the
// view's STI commands open: the STI results dialog, the "STIpa noise" table and the STIPA background-noise
// dialog. Installed at start-up; without it the results are computed and saved but not shown, and the
// table and the noise settings cannot be edited.
#include "platform/base/cstring.h"

class CSndView;
class CSTIAnalyzer;

class CViewSpeechNeighbour {
public:
    static constexpr int kBands = 7; // octaves 125 Hz ... 8 kHz

    virtual ~CViewSpeechNeighbour() = default;
    // The STI results dialog for the view's analyser, modal.
    virtual void ShowSTIResults(CSndView& view, CSTIAnalyzer& analyzer) = 0;
    // The table of the seven signal-to-noise texts; true on OK with the texts as the user left them.
    virtual bool EditSTIpaNoise(CSndView& view, CString texts[kBands]) = 0;
    // The background-noise dialog on the STIPA evaluation's three settings; true on OK with the new ones.
    virtual bool EditBackgroundNoise(CSndView& view, int& mode, CString& file, double& level) = 0;
};

CViewSpeechNeighbour* GetViewSpeechNeighbour();
void SetViewSpeechNeighbour(CViewSpeechNeighbour* neighbour);
