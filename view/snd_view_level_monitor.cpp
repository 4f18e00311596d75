// The level monitor commands of the view: the set-up dialog, the settings moved between the record, the
// engine and the first channel's analyser, the saved settings file and the set-up a LAN master sends.
#include <cmath>

#include "dialogs/level_monitor_dlg.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/engine_waterfall_window.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "remote/lan_client.h"
#include "settings/level_monitor_settings.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/measurement_views.h"
#include "view/snd_view.h"

namespace {

// Null for a missing engine, so callers need one test for both engine and analyser.
CEngineChannelAnalyser* FirstAnalyser(CSoundIn* engine) {
    return engine ? engine->m_pAnalyser[0] : nullptr;
}

// Raises the request flag in the first analyser's recording block; without an analyser it does
// nothing.
void SetRequestFlag(CSoundIn* engine) {
    if (CEngineChannelAnalyser* a = FirstAnalyser(engine))
        a->m_levelMonitorRecording.request = 1;
}

void ResetPlot(CSndView* view) {
    if (view->m_pPlot)
        view->m_pPlot->ResetState();
}

// The first valid view of the document in level-monitor mode, or null.
CSndView* FirstLevelMonitorView(CSndView* view) {
    CSndView* found = nullptr;
    // The walk goes on through the remaining views, so the test on found is what keeps the first
    // match.
    ForEachMeasurementView(view->GetDocument(), [&](CSndView* v) {
        if (!found && v->IsLevelMonitorMode())
            found = v;
    });
    return found;
}

} // namespace

int CSndView::IsLevelMonitorMode() const {
    return m_pSettings && m_pSettings->levelView == 1 ? 1 : 0;
}

// Clears both engine flags and halts the waterfall. Each path that calls this must reach
// ResumeDisplay, or the display stays halted.
void CSndView::PauseDisplay() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    engine->m_bSettingsChanged = 0;
    engine->m_bDisplayUpdate = 0;
    if (engine->m_pWaterfall)
        engine->m_pWaterfall->Pause(TRUE);
}

void CSndView::ResumeDisplay() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    engine->m_bSettingsChanged = 1;
    engine->m_bDisplayUpdate = 1;
    if (engine->m_pWaterfall)
        engine->m_pWaterfall->Pause(FALSE);
}

// Overwrites just what it finds a source for: without an engine or an analyser the matching fields
// of s keep their values. Callers use this to prefill a record before a file or LAN data is read
// over it.
void CSndView::ReadLevelMonitorSettings(CLevelMonitor_settings& s) const {
    if (m_pSettings)
        s.active = m_pSettings->levelView;
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    const auto& lm = engine->m_LevelMonitor;
    s.fullSpan = lm.fullSpan;
    s.averageTime = lm.averageTime;
    s.maxFrequency = std::fabs(lm.fMax);
    s.minFrequency = std::fabs(lm.fMin);
    s.numberOfSamples = lm.samples;
    s.weightType = lm.weightType;
    if (const CEngineChannelAnalyser* a = FirstAnalyser(engine)) {
        const auto& r = a->m_levelMonitorRecording;
        s.waveRecorder = r.waveRecorder;
        s.waveConvertMp3 = r.convertMp3;
        // The record knows just on or off, so a factor above 1 reads as 1;
        // ApplyLevelMonitorSettings turns that into 4.
        s.waveDecimate4 = r.decimation > 1 ? 1 : 0;
        s.waveRecorderBits = r.bits;
        s.filterbankEnable = r.filterbank;
        // The engine counts seconds and the record minutes: 90 becomes 1.5, and the way back
        // multiplies by 60.
        s.waveLengthMinutes = r.waveLengthSeconds / 60.0;
        s.longtermLengthSeconds = r.longtermLength;
        s.longtermEnable = r.longtermEnable;
        s.triggerEnable = r.triggerEnable;
        s.triggerLevel_dB = r.triggerLevel_dB;
        s.triggerMode = r.triggerMode;
    }
}

// The reverse of ReadLevelMonitorSettings, except that s.active is not used: switching the view's
// level mode is left to the caller.
void CSndView::ApplyLevelMonitorSettings(const CLevelMonitor_settings& s) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    auto& lm = engine->m_LevelMonitor;
    lm.fullSpan = s.fullSpan;
    lm.averageTime = s.averageTime;
    lm.fMax = s.maxFrequency;
    lm.fMin = s.minFrequency;
    lm.samples = s.numberOfSamples;
    lm.weightType = s.weightType;
    lm.enable = 1;
    if (CEngineChannelAnalyser* a = FirstAnalyser(engine)) {
        auto& r = a->m_levelMonitorRecording;
        r.waveRecorder = s.waveRecorder;
        r.convertMp3 = s.waveConvertMp3;
        r.decimation = s.waveDecimate4 ? 4 : 1;
        r.bits = s.waveRecorderBits;
        r.filterbank = s.filterbankEnable;
        r.waveLengthSeconds = s.waveLengthMinutes * 60.0;
        r.longtermLength = s.longtermLengthSeconds;
        r.longtermEnable = s.longtermEnable;
        r.triggerEnable = s.triggerEnable;
        r.triggerLevel_dB = s.triggerLevel_dB;
        r.triggerMode = s.triggerMode;
        // The length of a block is the number of samples times the averaging time: 600 samples of
        // 0.1 give 60.
        r.blockLength = s.numberOfSamples * s.averageTime;
        // Raised after the other recording fields have been filled in.
        r.request = 1;
    }
    // Leaves a margin of 10% beside the band limits: 20 to 20000 Hz is shown as 18 to 22000. This
    // goes to the document's views that show a bar graph.
    const double xMin = 0.9 * s.minFrequency, xMax = 1.1 * s.maxFrequency;
    ForEachMeasurementView(GetDocument(), [&](CSndView* v) {
        if (v->m_pSettings && v->m_pSettings->barGraph)
            v->RC_setXRange(xMin, xMax);
    });
}

// A given record is applied at once, without a dialog and whatever kind says. Otherwise kind 0
// switches the monitor on and restarts the measurement, 100 switches it on and leaves the
// measurement stopped, and 1 asks the user first. Other kinds do no more than the view mode reset
// below.
void CSndView::ConfigureLevelMonitor(int kind, int keepViewMode, const CLevelMonitor_settings* record) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    CLevelMonitorDlg dlg(this);
    ReadLevelMonitorSettings(dlg.m_settings);
    // Remembered before the dialog can edit the settings, for the comparison after the restart.
    const double spanBefore = dlg.m_settings.numberOfSamples * dlg.m_settings.averageTime;

    if (record) {
        // The measurement is stopped while the settings change and started again with the new
        // ones.
        OnStop();
        m_pSettings->levelView = 1;
        engine->m_LevelMonitor.enable = 1;
        SetRequestFlag(engine);
        ApplyLevelMonitorSettings(*record);
        OnStart();
        ModeChange();
        ResetSecondaryAxisRanges();
        ResetPlot(this);
        ModeChange();
        return;
    }
    if (!keepViewMode) {
        m_pSettings->barGraph = 0;
        m_pSettings->bandFraction = 0;
    }
    switch (kind) {
    case 0:
        PauseDisplay();
        OnStop();
        m_pSettings->levelView = 1;
        engine->m_LevelMonitor.enable = 1;
        SetRequestFlag(engine);
        OnStart();
        SndViewUpdate();
        ResumeDisplay();
        ResetSecondaryAxisRanges();
        ResetPlot(this);
        SndViewUpdate();
        break;
    case 100:
        OnStop();
        m_pSettings->levelView = 1;
        engine->m_LevelMonitor.enable = 1;
        SetRequestFlag(engine);
        SndViewUpdate();
        ResetPlot(this);
        SndViewUpdate();
        break;
    case 1: {
        PauseDisplay();
        // Cancel leaves the running measurement as it was, but the display paused above has to be
        // resumed.
        if (dlg.DoModal() != IDOK) {
            ResumeDisplay();
            break;
        }
        OnStop();
        if (!keepViewMode) {
            m_pSettings->levelView = dlg.m_settings.active;
            engine->m_LevelMonitor.enable = dlg.m_settings.active;
        }
        SetRequestFlag(engine);
        ApplyLevelMonitorSettings(dlg.m_settings);
        // A master passes the accepted settings on to its LAN clients in their byte form, before
        // its own measurement starts again.
        if (IsMultiInstanceMaster()) {
            unsigned char bytes[CLevelMonitor_settings::kLANSize];
            dlg.m_settings.writeLAN(bytes);
            cmdLAN_setLevelMon(1, bytes);
        }
        OnStart();
        SndViewUpdate();
        ResumeDisplay();
        ResetPlot(this);
        SndViewUpdate();
        // The secondary ranges are kept while the total span is unchanged: 600 samples of 1 and
        // 300 of 2 both give 600.
        if (dlg.m_settings.numberOfSamples * dlg.m_settings.averageTime != spanBefore) {
            ResetSecondaryAxisRanges();
            ResetPlot(this);
        }
        SndViewUpdate();
        ResetPlot(this);
        break;
    }
    default:
        break;
    }
}

// Prefers this view, then the first one of the document in level-monitor mode; if there is none,
// this view is switched to that mode. The record makes the call run without a dialog.
void CSndView::ApplyRemoteLevelMonitorSettings(const CLevelMonitor_settings& settings) {
    CSndView* target = this;
    if (!IsLevelMonitorMode())
        if (CSndView* v = FirstLevelMonitorView(this))
            target = v;
    target->ConfigureLevelMonitor(1, 1, &settings);
}

bool CSndView::SetupLevelMonitor(const unsigned char* data, size_t size) {
    CLevelMonitor_settings record;
    // Prefilled with the present settings, so what the LAN data does not set stays as it is. If
    // reading fails, nothing is applied.
    ReadLevelMonitorSettings(record);
    if (!record.readLAN(data, size))
        return false;
    ApplyRemoteLevelMonitorSettings(record);
    return true;
}

void CSndView::OnLevelMonitor() {
    ConfigureLevelMonitor(1, 0);
}

void CSndView::OnUpdateLevelMonitor(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetViewMode() == MODE_ENERGY_TIME ? 1 : 0);
}

void CSndView::OnConfigureLevelMeasurement() {
    if (IsLevelMonitorMode()) {
        ConfigureLevelMonitor(1, 1);
        if (AfxMessageBox(GetLangString(1000662), MB_OKCANCEL) == IDOK)
            if (CWnd* main = AfxGetMainWnd())
                main->PostMessage(WM_COMMAND, 33075, 0);
        return;
    }
    // This view is not in level-monitor mode, so a match is another view, which then handles the
    // command itself. Without one the dialog opens here with the view mode kept.
    if (CSndView* v = FirstLevelMonitorView(this))
        v->SendMessage(WM_COMMAND, 33087, 0);
    else
        ConfigureLevelMonitor(1, 1);
}

void CSndView::OnApplyLevelMonitorFile() {
    if (!IsLevelMonitorMode()) {
        if (CSndView* v = FirstLevelMonitorView(this))
            v->SendMessage(WM_COMMAND, 33171, 0);
        return;
    }
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // The long-term recording is stopped before the settings under it are replaced.
    StopSPLLongterm(0);
    CLevelMonitor_settings record;
    ReadLevelMonitorSettings(record);
    // The result is not tested: the record already holds the present settings, and whatever it
    // holds after loading is applied.
    record.load(record.m_strPath, "");
    ApplyLevelMonitorSettings(record);
    SetRequestFlag(engine);
    // Sent, not posted, so the command has been handled before the plot is reset below.
    if (!engine->IsRunning())
        SendMessage(WM_COMMAND, 33029, 0);
    ResetPlot(this);
    SndViewUpdate();
    ResetPlot(this);
}
