#include "room/windows/speech_windows.h"

#include "platform/system/message_box.h"
#include "room/sti_noise_dlg.h"
#include "room/sti_results_dlg.h"
#include "view/snd_view.h"

void CSpeechWindows::ShowSTIResults(CSndView& view, CSTIAnalyzer& analyzer) {
    ShowResults(&view, analyzer);
}

bool CSpeechWindows::EditSTIpaNoise(CSndView& view, CString texts[kBands]) {
    return EditNoiseTexts(&view, texts);
}

void CSpeechWindows::ShowResults(CWnd* parent, CSTIAnalyzer& analyzer) {
    CSTIResultsDlg dlg(parent);
    dlg.m_pAnalyzer = &analyzer;
    dlg.DoModal();
}

bool CSpeechWindows::EditNoiseTexts(CWnd* parent, CString texts[kBands]) {
    CSTINoiseDlg dlg(parent);
    for (int k = 0; k < kBands; ++k)
        dlg.m_strSNR[k] = texts[k];
    if (dlg.DoModal() != IDOK)
        return false;
    for (int k = 0; k < kBands; ++k)
        texts[k] = dlg.m_strSNR[k];
    return true;
}

bool CSpeechWindows::EditBackgroundNoise(CSndView&, int&, CString&, double&) {
    return false;
}
