// CSndView: the speech-intelligibility commands: STI and RASTI of the view's impulse response, their
// display and file, and the signal-to-noise table the evaluation corrects with.
#include <cstdlib>

#include "engine/engine_instance.h"
#include "engine/engine_stipa_analyser.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "room/sti_analyzer.h"
#include "room/stipa_analyzer.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_speech_neighbour.h"

// Computes speech intelligibility from the view's impulse response and manages the noise
// correction it depends on. One signal-to-noise table serves calculation, display and editing; it
// is copied into the analyser before each use, so an edit reaches the next calculation. The
// analyser is created on first use and holds the last result, which display and saving require.
// The STIPA commands act on the engine's analyser instead and evaluate again after a change.
void CSndView::STIAnalyzerDeleter::operator()(CSTIAnalyzer* analyzer) const {
    delete analyzer;
}

CSTI_SNR& CSndView::GetSTISnrTable() {
    // The system's table is the one of the engine's STIPA analyser; without it the view keeps its own.
    CSoundIn* engine = GetSoundIn();
    if (auto* stipa = dynamic_cast<CSTIPAanalyzer*>(engine ? engine->m_pSTIPA : nullptr))
        return stipa->m_snr;
    // Static, hence one table shared by all views and kept until the program ends; edits survive
    // between calls.
    static CSTI_SNR table(CViewSpeechNeighbour::kBands);
    return table;
}

// Creates the analyser on demand and marks its result as missing with -1, the value HasSTIResult
// tests for.
CSTIAnalyzer& CSndView::GetSTIAnalyzer() {
    if (!m_pSTIAnalyzer) {
        m_pSTIAnalyzer.reset(new CSTIAnalyzer);
        m_pSTIAnalyzer->result.STI = -1.0; // no result yet
    }
    return *m_pSTIAnalyzer;
}

bool CSndView::HasSTIResult() const {
    // The threshold lies between the marker -1 and the lowest real index 0, which avoids an exact
    // floating-point comparison.
    return m_pSTIAnalyzer && m_pSTIAnalyzer->result.STI >= -0.5;
}

// A value at or above the table's limit appears as "--", meaning no figure to show; below it,
// 12.34 becomes "12.3".
CString CSndView::FormatSnrText(const CSTI_SNR& table, int band) {
    CString text;
    if (table.value[band] >= table.limit)
        text = "--";
    else
        text.Format("%.1f", table.value[band]);
    return text;
}

// Reverses FormatSnrText: "--" stores the table's fill value, and "12,5" is read as 12.5 because
// atof gets a point for the comma. Text without a leading number gives 0.
void CSndView::ParseSnrText(const CString& text, CSTI_SNR& table, int band) {
    CString t = text;
    t.Trim();
    if (t == "--") {
        table.value[band] = table.fill;
        return;
    }
    t.Replace(',', '.');
    table.value[band] = std::atof(t.GetString());
}

void CSndView::ShowSTINotAvailable() {
    CString text;
    text.Format(GetLangString(1000382).GetString(), "STI ");
    AfxMessageBox(text);
}

void CSndView::OnCalcSTI() {
    // SendMessage returns only after the command was handled, so the second test already sees the
    // impulse response it may have produced.
    if (!(m_pIRData && m_nIRLength > 0))
        SendMessage(WM_COMMAND, 32825); // take the current measurement as impulse response
    if (!(m_pIRData && m_nIRLength > 0)) {
        AfxMessageBox(GetLangString(16));
        return;
    }
    CSTIAnalyzer& analyzer = GetSTIAnalyzer();
    // The correction must be in place before the analysis runs.
    analyzer.snr = GetSTISnrTable();
    analyzer.AnalyzeImpulseResponse(m_pIRData, m_nIRLength, static_cast<int>(m_dIRSampleRate));
    OnDisplaySTI();
}

void CSndView::OnDisplaySTI() {
    // The system's table goes to the analyser first, so that the dialog shows the correction in use.
    CSTIAnalyzer& analyzer = GetSTIAnalyzer();
    const CSTI_SNR& table = GetSTISnrTable();
    analyzer.snr = table;
    if (!HasSTIResult()) {
        ShowSTINotAvailable();
        return;
    }
    // Bounded by both band counts, so neither the table nor the result array is overrun if they
    // differ.
    for (int k = 0; k < CViewSpeechNeighbour::kBands && k < kSTIBands; ++k)
        analyzer.result.snr[k] = table.value[k];
    if (CViewSpeechNeighbour* speech = GetViewSpeechNeighbour())
        speech->ShowSTIResults(*this, analyzer);
}

void CSndView::OnSaveSTIResults() {
    if (!HasSTIResult()) {
        ShowSTINotAvailable();
        return;
    }
    // The proposed name without a drive: the user's folder is the dialog's own choice.
    CFileDialog dlg(FALSE, ".txt", "sti.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "STI results (*.txt) | *.txt||", this);
    if (dlg.DoModal() != IDOK)
        return;
    GetSTIAnalyzer().WriteText(dlg.GetPathName());
}

void CSndView::OnEditSTISnr() {
    CViewSpeechNeighbour* speech = GetViewSpeechNeighbour();
    if (!speech)
        return;
    // A reference, so the parsed texts below change the shared table itself; cancelling the dialog
    // returns before that.
    CSTI_SNR& table = GetSTISnrTable();
    CString texts[CViewSpeechNeighbour::kBands];
    for (int k = 0; k < CViewSpeechNeighbour::kBands; ++k)
        texts[k] = FormatSnrText(table, k);
    if (!speech->EditSTIpaNoise(*this, texts))
        return;
    for (int k = 0; k < CViewSpeechNeighbour::kBands; ++k)
        ParseSnrText(texts[k], table, k);
}

void CSndView::OnUpdateEditSTISnr(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetViewSpeechNeighbour() != nullptr);
}

void CSndView::OnToggleStipaWindow() {
    CWnd* wnd = m_pOwned[VIEW_WND_STIPA];
    CSoundIn* engine = GetSoundIn();
    CEngineSTIPAAnalyser* stipa = engine ? engine->m_pSTIPA : nullptr;
    if (!wnd || !stipa)
        return;
    // Uses the state before the switch: a running analyser means that the window is hidden now. A
    // window not yet created is skipped, but the analyser is still toggled.
    if (wnd->GetSafeHwnd())
        wnd->ShowWindow(stipa->m_bRun ? SW_HIDE : SW_SHOW);
    stipa->m_bRun = stipa->m_bRun ? 0 : 1;
    // Evaluated at once when switched on, so that results do not wait for the next regular run.
    if (stipa->m_bRun)
        stipa->Evaluate();
}

void CSndView::OnUpdateToggleStipaWindow(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    CEngineSTIPAAnalyser* stipa = engine ? engine->m_pSTIPA : nullptr;
    pCmdUI->Enable(m_pOwned[VIEW_WND_STIPA] && stipa);
    pCmdUI->SetCheck(stipa && stipa->m_bRun ? 1 : 0);
}

void CSndView::OnEditStipaBackgroundNoise() {
    CViewSpeechNeighbour* speech = GetViewSpeechNeighbour();
    CSoundIn* engine = GetSoundIn();
    CEngineSTIPAAnalyser* stipa = engine ? engine->m_pSTIPA : nullptr;
    if (!speech || !stipa)
        return;
    // The dialog edits local copies; the analyser receives all three values together, and only on
    // confirmation.
    int mode = stipa->m_nNoiseMode;
    CString file = stipa->m_strNoiseFile;
    double level = stipa->m_dNoiseLevel;
    if (!speech->EditBackgroundNoise(*this, mode, file, level))
        return;
    stipa->m_nNoiseMode = mode;
    stipa->m_strNoiseFile = file;
    stipa->m_dNoiseLevel = level;
    stipa->Evaluate();
}

void CSndView::OnUpdateEditStipaBackgroundNoise(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    pCmdUI->Enable(GetViewSpeechNeighbour() && engine && engine->m_pSTIPA);
}
