#pragma once
// CSpeechWindows: the speech-intelligibility windows the view's STI commands open: the STI results
// dialog and the signal-to-noise table. The background-noise settings of the STIPA mix belong to the
// room-acoustics projects' dialogs; until those are there the settings cannot be edited here.
#include "view/view_speech_neighbour.h"

class CWnd;

class CSpeechWindows : public CViewSpeechNeighbour {
public:
    void ShowSTIResults(CSndView& view, CSTIAnalyzer& analyzer) override;
    bool EditSTIpaNoise(CSndView& view, CString texts[kBands]) override;
    bool EditBackgroundNoise(CSndView& view, int& mode, CString& file, double& level) override;

    // The two dialogs over any parent window.
    static void ShowResults(CWnd* parent, CSTIAnalyzer& analyzer);
    static bool EditNoiseTexts(CWnd* parent, CString texts[kBands]);
};
