// CSndView: the result windows a drawn tick refreshes besides the Measurements windows: the
// wow-and-flutter results, the wave file's window with its position slider and monitor switch, and
// the recorder's time display.
#include <algorithm>
#include <cstdint>

#include "audio/wavefile_panel.h"
#include "common/text_format.h"
#include "dialogs/wow_flutter_results_dlg.h"
#include "engine/engine_instance.h"
#include "engine/engine_param_view.h"
#include "engine/sound_in.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

// Copies engine state into the result windows at each refresh and, for the wave file window, takes
// the user's input back to the engine. Each method returns quietly when the engine or its target
// is absent. The wave window works in both directions: its slider either shows the reader's
// position or moves it, and its monitor switch restarts the engine. The flutter values come from
// the first demodulator only, and only while it is enabled.
void CSndView::UpdateWowFlutterWindow() {
    CSoundIn* engine = GetSoundIn();
    auto* results = dynamic_cast<CWowFlutterResultsDlg*>(m_pOwned[VIEW_WND_WOW_FLUTTER]);
    if (!engine || !results)
        return;
    const CFMDemodulator& d = engine->m_FMDemodulator[0];
    if (!d.m_enable)
        return;
    results->m_dMeanDeviation = d.m_drift;
    results->m_dRmsDeviation = d.m_rms;
    results->m_dPeakDeviation = d.m_peak;
    results->m_dCentreFrequency = d.m_f0;
    results->m_nWeighting = d.m_weighted;
    // The bandwidth of the chosen input low-pass (its table is built by the filter's first run).
    const CBrontabLowpass& lowpass = d.m_lowpassI;
    // Shows 0 while the table is not built or the index lies outside it.
    results->m_dBandwidth =
        lowpass.m_cutoffs && d.m_lowpassIndex >= 0 && d.m_lowpassIndex < lowpass.m_cutoffCount
            ? lowpass.m_cutoffs[d.m_lowpassIndex]
            : 0.0;
    results->UpdateTexts();
}

void CSndView::UpdateWavefileWindow() {
    CSoundIn* engine = GetSoundIn();
    auto* wave = dynamic_cast<CWavefilePanel*>(m_pOwned[VIEW_WND_WAVEFILE]);
    if (!engine || !wave || !wave->GetSafeHwnd())
        return;
    if (engine->m_nCaptureMode != CAPTURE_WAVE_FILE) {
        if (wave->IsWindowVisible())
            wave->ShowWindow(SW_HIDE);
        return;
    }
    Cwavread& reader = engine->m_WaveReader;
    const CAudioFileInfo& info = reader.m_info;
    const double rate = info.m_sampleRate;
    // Frames divided by rate give seconds: 480000 frames at 48000 Hz are 10 s. An unknown rate
    // gives 0 instead of a division by zero.
    wave->m_length = rate > 0.0 ? static_cast<double>(info.m_frames) / rate : 0.0;
    wave->m_time = rate > 0.0 ? static_cast<double>(reader.position()) / rate : 0.0;
    wave->m_sampleRate = rate > 0.0 ? static_cast<int>(rate) : 0;
    wave->m_channels = info.m_channels;
    wave->m_bits = info.m_bitsPerSample;
    wave->m_title = info.m_fileName;
    wave->Refresh();
    wave->ShowWindow(SW_SHOWNA);
    // Reads slider and monitor switch from the controls into the members; the comparisons below
    // depend on it.
    wave->UpdateData(TRUE);
    // An unchanged position means the user did not touch the slider; a negative last position
    // means that none has been set yet.
    if (wave->m_sliderPos == wave->m_lastSliderPos || wave->m_lastSliderPos < 0) {
        // The slider follows the file.
        const int pos = wave->m_length > 0.0 ? static_cast<int>(wave->m_time / wave->m_length * 100.0) : 0;
        // Percent of the file: 2.5 s of 10 s gives 25. The clamp keeps a position outside the file
        // within the slider's range.
        wave->m_sliderPos = std::clamp(pos, 0, 100);
        wave->m_lastSliderPos = wave->m_sliderPos;
        wave->UpdateData(FALSE);
    } else {
        // The user moved it: the file follows the slider.
        const int64_t frame = static_cast<int64_t>(wave->m_sliderPos) * info.m_frames / 100;
        // Slider 70 in a file of 480000 frames seeks to frame 336000. The product is formed in 64
        // bits before the division, so long files do not overflow.
        reader.seek(frame);
        if (engine->m_bWavePlayback)
            engine->m_AudioOutMME.m_wavReader.seek(frame);
        // Remembered so that the next refresh sees no difference and lets the slider follow the
        // file again.
        wave->m_lastSliderPos = wave->m_sliderPos;
    }
    // Both sides are reduced to true or false, so different non-zero values do not trigger a
    // restart. The engine is closed before the playback flag changes and opened again afterwards.
    if ((wave->m_monitor != 0) != (engine->m_bWavePlayback != 0)) {
        engine->Close();
        engine->m_bWavePlayback = wave->m_monitor ? 1 : 0;
        engine->Open();
        engine->Start();
        engine->m_bSettingsChanged = 1;
        engine->m_bDisplayUpdate = 1;
        m_nTicksSinceBlock = 0;
        m_nLastBlockCount = 0;
        if (CDocument* doc = GetDocument())
            doc->UpdateAllViews(nullptr, 0, nullptr);
    }
}

void CSndView::UpdateRecordingTime() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !engine->m_pParamView || !engine->m_WaveWriter.isOpen())
        return;
    const Cwavwrite& writer = engine->m_WaveWriter;
    // The file's own rate has priority; the rate given at opening stands in when it is not
    // positive.
    const double rate = writer.m_fileRate > 0.0 ? writer.m_fileRate : writer.m_openRate;
    // Written as a negation so that a NaN rate is rejected too.
    if (!(rate > 0.0))
        return;
    engine->m_pParamView->m_strTime = FormatDuration(static_cast<double>(writer.m_framesWritten) / rate);
    engine->m_pParamView->Repaint();
}
