#pragma once
// CSpeechWindows: the speech-intelligibility windows the view's STI commands open: the STI results
// dialog, the signal-to-noise table and the background noise mixed into the STIPA analysis.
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
    // The background-noise dialog on the three settings; true on OK with the dialog's values.
    static bool EditNoise(CWnd* parent, int& mode, CString& file, double& level);
};
