// CSndView: the phonetogram commands on the engine's tone analyser: its file, display mode, last tone
// and tone settings.
#include "dialogs/stimmfeld_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

CString AskPhonetogramFile(CWnd* owner, bool open) {
    CFileDialog dlg(open ? TRUE : FALSE, ".ptg", nullptr, open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                    "Phonetogram files (*.ptg) | *.ptg||", owner);
    if (dlg.DoModal() != IDOK)
        return CString();
    return dlg.GetPathName();
}

} // namespace

void CSndView::OnLoadPhonetogram() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const CString path = AskPhonetogramFile(this, true);
    if (path.IsEmpty())
        return;
    if (engine->m_ToneAnalyzer.Load(path) != 0)
        return; // the analyser refuses a file it cannot read and keeps its tones
    if (m_pSettings)
        m_pSettings->phonetogram = 1;
    SndViewUpdate();
}

void CSndView::OnSavePhonetogram() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const CString path = AskPhonetogramFile(this, false);
    if (!path.IsEmpty())
        engine->m_ToneAnalyzer.Save(path);
}

void CSndView::OnToneDisplayMode(UINT id) {
    if (CSoundIn* engine = GetSoundIn())
        engine->m_ToneAnalyzer.m_nDisplayMode = id == 32981 ? 1 : 0;
}

void CSndView::OnUpdateToneDisplayMode(CCmdUI* pCmdUI) {
    if (CSoundIn* engine = GetSoundIn())
        pCmdUI->SetCheck(engine->m_ToneAnalyzer.m_nDisplayMode == (pCmdUI->m_nID == 32981 ? 1 : 0) ? 1 : 0);
}

void CSndView::OnDeleteLastTone() {
    if (CSoundIn* engine = GetSoundIn())
        engine->m_ToneAnalyzer.DeleteLastSegment();
}

void CSndView::OnToneSettings() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CToneAnalyzer& tones = engine->m_ToneAnalyzer;
    CStimmfeldSettingsDlg dlg(this);
    dlg.m_dToneDuration = tones.m_dSegmentLength;
    dlg.m_dSensitivity = tones.m_dVoicingThreshold;
    dlg.m_dUpperFilterFreq = tones.m_dUpperFilterFrequency;
    dlg.m_dUpperSearchFreq = tones.m_dMaxPitch;
    dlg.m_dLowerFrequency = tones.m_dMinPitch;
    dlg.m_dMaxInterruption = tones.m_dGapTolerance * 1000.0; // shown in ms
    if (dlg.DoModal() != IDOK)
        return;
    tones.m_dSegmentLength = dlg.m_dToneDuration;
    tones.m_dVoicingThreshold = dlg.m_dSensitivity;
    tones.m_dUpperFilterFrequency = dlg.m_dUpperFilterFreq;
    tones.m_dMaxPitch = dlg.m_dUpperSearchFreq;
    tones.m_dMinPitch = dlg.m_dLowerFrequency;
    tones.m_dGapTolerance = dlg.m_dMaxInterruption / 1000.0;
}
