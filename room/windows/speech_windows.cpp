/*
 * Each override passes the view on as the parent window of a static helper, which builds a modal
 * dialog on the stack and fills its members before running it. The two edit helpers copy the
 * values back only when the dialog ends with IDOK, so a cancelled edit leaves the caller's
 * variables as they were.
 */
#include "room/windows/speech_windows.h"

#include "dialogs/background_noise_dlg.h"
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
    // The dialog works on the caller's analyzer, not a copy, so the pointer must be set before
    // DoModal.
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

bool CSpeechWindows::EditBackgroundNoise(CSndView& view, int& mode, CString& file, double& level) {
    return EditNoise(&view, mode, file, level);
}

bool CSpeechWindows::EditNoise(CWnd* parent, int& mode, CString& file, double& level) {
    CBackgroundNoiseDlg dlg(parent);
    dlg.m_bActive = mode;
    dlg.m_strWaveFile = file;
    dlg.m_dLevel_dB = level;
    if (dlg.DoModal() != IDOK)
        return false;
    mode = dlg.m_bActive;
    file = dlg.m_strWaveFile;
    level = dlg.m_dLevel_dB;
    return true;
}
