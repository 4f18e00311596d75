// CSndView: the phonetogram commands on the engine's tone analyser: the switch with its microphone,
// analysis and windows, its file, display mode, last tone and tone settings.
#include "audio/mixer_devices.h"
#include "audio/mixer_line_volume.h"
#include "dialogs/stimmfeld_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "view/measured_param_view.h"
#include "view/param_view.h"
#include "view/snd_view.h"
#include "view/view_windows_neighbour.h"

namespace {

// Shared by load and save: open demands an existing file, save asks before overwriting. Cancelling
// gives an empty path, which both callers take as "do nothing".
CString AskPhonetogramFile(CWnd* owner, bool open) {
    CFileDialog dlg(open ? TRUE : FALSE, ".ptg", nullptr, open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                    "Phonetogram files (*.ptg) | *.ptg||", owner);
    if (dlg.DoModal() != IDOK)
        return CString();
    return dlg.GetPathName();
}

} // namespace

// The names are compared exactly, including the trailing blanks of the second one. Without a match
// the first mixer is used, and -1 is returned only for an empty list.
int CSndView::FindPhonetogramMixer(const CString* mixers, int count) {
    for (int i = 0; i < count; ++i)
        if (mixers[i] == "USB Studio Microphone" || mixers[i] == "PRONOMIC USB-M900        ")
            return i;
    return count > 0 ? 0 : -1;
}

// Works as a toggle. Switching off clears the flag and hides the piano; switching on sets up
// microphone, analysis and windows in that order.
void CSndView::OnPhonetogram() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    CWnd* piano = m_pOwned[VIEW_WND_PIANO];
    if (m_pSettings->phonetogram) {
        m_pSettings->phonetogram = 0;
        if (piano && piano->GetSafeHwnd())
            piano->ShowWindow(SW_HIDE);
        return;
    }
    // 1. The microphone's recording line at full volume.
    m_pSettings->phonetogram = 1;
    CStringArray mixers;
    ListMixerDevices(mixers);
    const int mixer = FindPhonetogramMixer(mixers.GetData(), static_cast<int>(mixers.GetSize()));
    if (mixer >= 0) {
        CMixerLineVolume line;
        line.m_nDeviceNumber = mixer;
        // 0 means the line was opened; otherwise the volume stays as it is and the phonetogram
        // starts all the same. 65535 is the top of the 16-bit range.
        if (line.open(0) == 0) {
            line.getVolume();
            line.setVolume(65535);
        }
    }
    // 2. The analysis the tone analyser needs.
    OnStop();
    ResetViewMode();
    engine->m_bFFTSwitch = 1;
    engine->fft_size = 4096;   // taken over when the measurement starts
    engine->m_nWindowType = 3; // Hanning
    engine->m_nWeightType = 0;
    // Set once more after OnStop and ResetViewMode, so the switch is on at the start whatever they
    // did to it.
    m_pSettings->phonetogram = 1;
    engine->m_ToneAnalyzer.m_bOn = 1;
    OnStart();
    // 3. The piano and the pitch-deviation window over the main window.
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (piano && windows)
        windows->SetPianoDisplay(piano, -2, 0, 59);
    auto* pitch = dynamic_cast<CParamView*>(m_pOwned[VIEW_WND_PITCH_PARAM]);
    if (pitch) {
        // Deviation in cents without decimals, over one semitone (100 ct) either way.
        pitch->m_valueFormat = "%.0f";
        pitch->m_label = "ct";
        pitch->m_barMin = -100.0;
        pitch->m_barMax = 100.0;
        pitch->m_barThr = 100.0;
        pitch->m_markerValue = 0.0; // the centre of the range
    }
    CRect frame(0, 0, 0, 0);
    if (CWnd* main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            main->GetWindowRect(&frame);
    int y = frame.top;
    // Stacks the windows at the main window's left edge. y advances only past windows that exist:
    // with the frame's top at 50 and a piano 200 high, the pitch window lands at 250; without a
    // piano it moves up to 50.
    for (CWnd* w : {piano, static_cast<CWnd*>(pitch)}) {
        if (!w || !w->GetSafeHwnd())
            continue;
        CRect r;
        w->GetWindowRect(&r);
        w->SetWindowPos(nullptr, frame.left, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        y += r.Height();
        w->ShowWindow(SW_SHOW);
    }
    if (piano && piano->GetSafeHwnd())
        piano->Invalidate();
    // 4. One parameter window: the pitch deviation of the tones.
    m_ParamViews.RemoveAll();
    m_ParamViews.Add();
    if (CMeasuredParamView* w = m_ParamViews.GetWindow(0)) {
        w->m_kind = 8;
        w->ApplyGroupFormat();
    }
    SendMessage(WM_COMMAND, 32957); // align the parameter windows
    // 5.
    SndViewUpdate();
}

void CSndView::OnUpdatePhonetogram(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->phonetogram ? 1 : 0);
}

void CSndView::OnLoadPhonetogram() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const CString path = AskPhonetogramFile(this, true);
    if (path.IsEmpty())
        return;
    // A failed load returns before the flag is set, so the phonetogram switch stays as it was.
    if (engine->m_ToneAnalyzer.Load(path) != 0)
        return; // the analyser refuses a file it cannot read and keeps its tones
    // Loading only shows the stored tones; unlike OnPhonetogram it starts no measurement and
    // changes no analysis setting.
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
    // Two menu commands share this handler: 32981 selects mode 1, the other one mode 0.
    if (CSoundIn* engine = GetSoundIn())
        engine->m_ToneAnalyzer.m_nDisplayMode = id == 32981 ? 1 : 0;
}

void CSndView::OnUpdateToneDisplayMode(CCmdUI* pCmdUI) {
    // The item whose mode equals the current one gets the check mark, so the two behave like radio
    // buttons.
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
    // The dialog works on copies, so cancelling leaves the analyser's settings untouched.
    dlg.m_dToneDuration = tones.m_dSegmentLength;
    dlg.m_dSensitivity = tones.m_dVoicingThreshold;
    dlg.m_dUpperFilterFreq = tones.m_dUpperFilterFrequency;
    dlg.m_dUpperSearchFreq = tones.m_dMaxPitch;
    dlg.m_dLowerFrequency = tones.m_dMinPitch;
    // The analyser keeps the tolerance in seconds: 0.05 is shown as 50, and the division after OK
    // turns 50 back into 0.05. Both conversions must change together.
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
