// The set-up commands of the level-time view's "FFT" pop-up: FFT settings, spectrogram settings and
// the chart ranges of the range evaluations.
#include "dialogs/entry/disp_zoom_dlg.h"
#include "dialogs/fft_setup_dlg.h"
#include "dialogs/spectrogram_settings_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/view_file_evaluation.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kFrequencyPresetSlot = 3;
constexpr int kLevelPresetSlot = 4;
constexpr int kFrequencyText = 1000030;

} // namespace

// The dialog edits a copy, so cancelling changes nothing. On OK the engine gets the settings, and
// the application's own copy follows if there is one.
void CViewFileEvaluation::OnFFTSetup(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CFFTSetupDlg dlg(&view);
    dlg.m_settings = engine->m_FFTSettings;
    if (dlg.DoModal() != IDOK)
        return;
    engine->m_FFTSettings = dlg.m_settings;
    if (m_pAppFFTSettings)
        *m_pAppFFTSettings = dlg.m_settings;
}

// A spectrogram job copies these settings when it starts, so a change applies from the next job
// on. The block settings among them are then replaced by the FFT settings passed to that job.
void CViewFileEvaluation::OnSpectrogramSetup(CSndView& view) {
    CAudioFileReport_settings* app = GetAppAudioFileReportSettings();
    if (!app)
        return;
    CSpectrogramSettingsDlg dlg(&view);
    dlg.m_Settings = app->m_spectrogramSettings;
    if (dlg.DoModal() == IDOK)
        app->m_spectrogramSettings = dlg.m_Settings;
}

void CViewFileEvaluation::OnRangeZoom(CSndView& view) {
    if (!m_pAppAxisPresets)
        return;
    // These are copies: the defaults filled in below reach the stored presets only if the user
    // confirms.
    CAxisRangePreset frequency = m_pAppAxisPresets->m_presets[kFrequencyPresetSlot];
    CAxisRangePreset level = m_pAppAxisPresets->m_presets[kLevelPresetSlot];
    // m_spare2 holds the logarithmic flag of the frequency axis. A preset that was never stored
    // starts out logarithmic; a stored one keeps the user's choice.
    if (!frequency.m_valid)
        frequency.m_spare2 = 1;
    // An unusable range falls back to 18 to 21000 Hz, and the levels below to 0 to 140 dB, each
    // independently of the other.
    if (!frequency.isValid()) {
        frequency.m_min = 18.0;
        frequency.m_max = 21000.0;
    }
    if (!level.isValid()) {
        level.m_min = 0.0;
        level.m_max = 140.0;
    }
    CDispZoomDlg dlg(&view);
    dlg.m_Zoom.m_bYLogAllowed = 0;
    dlg.m_Zoom.m_strXLabel = GetLangString(kFrequencyText);
    dlg.m_Zoom.m_bXLog = frequency.m_spare2;
    dlg.m_Zoom.m_dXMin = frequency.m_min;
    dlg.m_Zoom.m_dXMax = frequency.m_max;
    dlg.m_Zoom.m_dYMin = level.m_min;
    dlg.m_Zoom.m_dYMax = level.m_max;
    if (dlg.Run() != IDOK)
        return;
    // Setting m_valid along with the values makes the next call keep the stored logarithmic flag
    // instead of forcing it on.
    CAxisRangePreset& f = m_pAppAxisPresets->m_presets[kFrequencyPresetSlot];
    CAxisRangePreset& l = m_pAppAxisPresets->m_presets[kLevelPresetSlot];
    f.m_min = dlg.m_Zoom.m_dXMin;
    f.m_max = dlg.m_Zoom.m_dXMax;
    f.m_spare2 = dlg.m_Zoom.m_bXLog;
    f.m_valid = 1;
    l.m_min = dlg.m_Zoom.m_dYMin;
    l.m_max = dlg.m_Zoom.m_dYMax;
    l.m_valid = 1;
}
