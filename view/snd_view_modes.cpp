// CSndView: the analyser modes, their derivation from the switches and the run control.
#include <cmath>

#include "common/process_helpers.h"
#include "dialogs/display_properties.h"
#include "engine/engine_capture_client.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/measurement_views.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

// Decides what the view plots and runs the engine to match. The current mode is derived on each
// query from the settings' switches, the impulse-response switches and the engine's measure mode,
// and the axis questions build on that result. Setting a mode therefore means clearing the
// switches and raising those the derivation will find. Several commands stop the engine, change
// the switches, start it again and refresh the view; others just change a switch and refresh. Mode
// names are plain text for the codes, with "default" for an unknown one.
CString CSndView::GetModeName(int mode) {
    switch (mode) {
    case MODE_FFT:
        return "MODE_FFT";
    case MODE_SCOPE:
        return "MODE_SCOPE";
    case MODE_MLS_FRESP:
        return "MODE_MLS_FRESP";
    case MODE_MLS_PRESP:
        return "MODE_MLS_PRESP";
    case MODE_MLS_IRESP:
        return "MODE_MLS_IRESP";
    case MODE_IMPEDANCE:
        return "MODE_IMPEDANCE";
    case MODE_SPECTROGRAM:
        return "MODE_SPECTROGRAM";
    case MODE_XCORR:
        return "MODE_XCORR";
    case MODE_FFT_PHASE:
        return "MODE_FFT_PHASE";
    case MODE_PLOT_POLAR:
        return "MODE_PLOT_POLAR";
    case MODE_BAR_DIN:
        return "MODE_BAR_DIN";
    case MODE_MLS_ERESP:
        return "MODE_MLS_ERESP";
    case MODE_ENERGY_TIME:
        return "MODE_ENERGY_TIME";
    case MODE_MLS_ETC:
        return "MODE_MLS_ETC";
    case MODE_FREQ_SWEEP:
        return "MODE_FREQ_SWEEP";
    case MODE_LEVEL_SWEEP:
        return "MODE_LEVEL_SWEEP";
    case MODE_LOUDNESS_BARK:
        return "MODE_LOUDNESS_BARK";
    case MODE_PLOT_REVERB:
        return "MODE_PLOT_REVERB";
    case MODE_TIMEDATA:
        return "MODE_TIMEDATA";
    case MODE_FREQDATA:
        return "MODE_FREQDATA";
    case MODE_PHASEDATA:
        return "MODE_PHASEDATA";
    case MODE_ETCDATA:
        return "MODE_ETCDATA";
    case MODE_SCHROEDERDATA:
        return "MODE_SCHROEDERDATA";
    case MODE_STEPDATA:
        return "MODE_STEPDATA";
    case MODE_REVERBDATA_OCT3:
        return "MODE_REVERBDATA_OCT3";
    case MODE_GDELAYDATA:
        return "MODE_GDELAYDATA";
    case MODE_IMPULSE_LAST:
        return "MODE_IMPULSE_LAST";
    case MODE_SPL_VIEWER:
        return "MODE_SPL_VIEWER";
    case MODE_MAN_XY:
        return "MODE_MAN_XY";
    case MODE_TONE_ANALYZER:
        return "MODE_TONE_ANALYZER";
    case MODE_SIMPLE_SCOPE:
        return "MODE_SIMPLE_SCOPE";
    case MODE_BAR_DIN1:
        return "MODE_BAR_DIN1";
    case MODE_BAR_DIN3:
        return "MODE_BAR_DIN3";
    default:
        return "default";
    }
}

// The first match wins, so the order of the tests is the priority among switches that are set
// together. Moving a test changes which plot appears, and with it the axis record in use.
int CSndView::GetViewMode() const {
    const CViewSettings* s = m_pSettings;
    if (!s)
        return MODE_FFT;
    // Bit 2 of levelView selects the simple scope ahead of everything else. A levelView of 1
    // passes this test and gives MODE_ENERGY_TIME further down, if no other mode claims the view
    // first.
    if (s->levelView & 2)
        return MODE_SIMPLE_SCOPE;
    if (s->mode281)
        return MODE_MAN_XY;
    // The list order matters if several switches are set: 257 and 258 win over 256.
    for (int code : {257, 258, 256, 259, 260, 261, 262, 263})
        if (IRSwitch(code))
            return code;
    if (s->roomBandPlot > 0)
        return MODE_PLOT_REVERB;
    if (s->mode9)
        return MODE_PLOT_POLAR;
    CSoundIn* engine = GetSoundIn();
    if (engine) {
        const int measure = engine->GetMeasureMode();
        // Only the engine's codes of the table; anything else cannot index the axis records.
        switch (measure) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
        case 36:
        case 256:
        case 257:
            return measure;
        default:
            break;
        }
    }
    // A sweep counts as the mode only once it has results. Until then its switch is passed over
    // and a later test decides.
    if (s->resultCount > 0 && s->mode128)
        return MODE_LEVEL_SWEEP;
    if (s->resultCount > 0 && s->mode96)
        return MODE_FREQ_SWEEP;
    if (s->levelView)
        return MODE_ENERGY_TIME;
    if (s->spectrogram)
        return MODE_SPECTROGRAM;
    // The band fraction alone selects the bars, whether it is 1 or 3, but not while the engine's
    // sweep flag is set.
    if (s->bandFraction > 0 && !(engine && engine->m_bSweep))
        return MODE_BAR_DIN;
    if (s->specificLoudness)
        return MODE_LOUDNESS_BARK;
    if (s->phonetogram)
        return MODE_TONE_ANALYZER;
    if (s->longTermView)
        return MODE_SPL_VIEWER;
    return MODE_FFT;
}

void CSndView::ClearIRPlotFlags() {
    for (int& sw : m_nIRSwitch)
        sw = 0;
}

// Clears the view's own switches only. The engine's measure mode, which the derivation also reads,
// is reset by ResetViewMode.
void CSndView::ClearViewModeFlags() {
    if (CViewSettings* s = m_pSettings) {
        s->barGraph = 0;
        s->bandFraction = 0;
        s->spectrogram = 0;
        s->mode96 = 0;
        s->mode128 = 0;
        s->levelView = 0;
        s->specificLoudness = 0;
        s->roomBandPlot = 0;
        s->mode9 = 0;
        s->mode281 = 0;
        s->longTermView = 0;
    }
    ClearIRPlotFlags();
}

void CSndView::SetViewMode(int mode) {
    CSoundIn* engine = GetSoundIn();
    // The impulse-response plots return early without ResetViewMode, so the engine keeps its
    // measure mode and flags. The sample rate and window type of the moment are noted in the view
    // first.
    if (mode >= MODE_TIMEDATA && mode <= MODE_IMPULSE_LAST) {
        if (m_pSettings)
            m_dIRViewValue = m_pSettings->sampleRate;
        if (engine)
            m_nIRWindowType = engine->m_nWindowType;
        ClearViewModeFlags();
        // The code less 256 is the index, so 257 raises switch 1. Codes above MODE_GDELAYDATA
        // clear the flags but raise no switch, which keeps the index within the range of the plots
        // that have one.
        if (mode <= MODE_GDELAYDATA)
            m_nIRSwitch[mode - 256] = 1;
        return;
    }
    // The reset must come before the switch is raised, since it clears all of them. It also means
    // that ModeChange runs while the new switch is still off.
    ResetViewMode();
    CViewSettings* s = m_pSettings;
    if (!s)
        return;
    // A mode without a case, such as MODE_FFT, is left with what the reset produced.
    switch (mode) {
    case MODE_SPECTROGRAM:
        s->spectrogram = 1;
        break;
    case MODE_PLOT_REVERB:
        s->roomBandPlot = 1;
        break;
    case MODE_BAR_DIN1:
        s->barGraph = 1;
        s->bandFraction = 1;
        break;
    case MODE_BAR_DIN3:
        s->barGraph = 1;
        s->bandFraction = 3;
        break;
    case MODE_SPL_VIEWER:
        // The long-term statistics fill their curves when the logger joins.
        s->longTermView = 1;
        break;
    case MODE_FREQ_SWEEP:
        s->mode96 = 1;
        break;
    case MODE_LEVEL_SWEEP:
        s->mode128 = 1;
        break;
    case MODE_PLOT_POLAR:
        s->mode9 = 1;
        break;
    case MODE_MAN_XY:
        s->mode281 = 1;
        break;
    default:
        break;
    }
    // These modes have their plot data bound at once, after their switches are set; the others are
    // not bound here.
    if (mode == MODE_SPECTROGRAM || mode == MODE_PLOT_REVERB || mode == MODE_SPL_VIEWER ||
        mode == MODE_BAR_DIN1 || mode == MODE_BAR_DIN3)
        BindPlotData();
}

// Brings the view and the engine back to the basic state. Display updating is off while the
// switches, axis and units are changing, and the caller's setting is restored at the end, so a
// display that was off stays off.
void CSndView::ResetViewMode() {
    CSoundIn* engine = GetSoundIn();
    int saved = 0;
    if (engine) {
        saved = engine->m_bDisplayUpdate;
        engine->m_bDisplayUpdate = 0;
        engine->SetMeasureMode(0);
    }
    ClearViewModeFlags();
    if (engine) {
        engine->m_bReverb = 0;
        engine->SetDefaultLevelUnit();
    }
    m_nLastMode = -1;
    if (m_pSettings) {
        // The engine's log and dB choices go into the FFT axis record before the current axis is
        // filled from the record of the derived mode. In the other order the current axis would
        // miss them.
        if (engine) {
            m_pSettings->axes[MODE_FFT].logX = engine->m_AxisProp[0].logX;
            m_pSettings->axes[MODE_FFT].dbY = engine->m_AxisProp[0].dbY;
        }
        CurrentAxis() = *ModeAxis(GetViewMode());
    }
    ModeChange();
    if (engine)
        engine->m_bDisplayUpdate = saved;
}

// Follows the derived mode, so a sweep that has no results yet does not count.
int CSndView::IsSweepMode() const {
    const int mode = GetViewMode();
    return mode == MODE_FREQ_SWEEP || mode == MODE_LEVEL_SWEEP ? 1 : 0;
}

// Also an ordered decision: the derived mode is asked first, then the single switches, and the
// engine last. Without an engine the answer is yes.
int CSndView::IsFrequencyXAxis() const {
    const int mode = GetViewMode();
    if (mode == MODE_SCOPE || mode == MODE_LEVEL_SWEEP || mode == MODE_SIMPLE_SCOPE)
        return 0;
    if (mode == MODE_FREQ_SWEEP)
        return 1;
    const CViewSettings* s = m_pSettings;
    // The raw switches are tested here because the derived mode can differ from them: mode128
    // without results is not reported as a level sweep, yet its axis is still no frequency axis.
    if (s && (s->mode128 || s->levelView))
        return 0;
    // The impulse-response plots fall into two groups: 257, 258, 262 and 263 run over frequency,
    // while 256, 259, 260 and 261 run over time. IsTimeXAxis repeats the second group, so the
    // lists must stay in step.
    if (IRSwitch(257) || IRSwitch(258) || IRSwitch(262) || IRSwitch(263))
        return 1;
    if (IRSwitch(256) || IRSwitch(259) || IRSwitch(261) || IRSwitch(260))
        return 0;
    if (s && s->roomBandPlot >= 1)
        return 1;
    if (s && s->mode9 > 0)
        return 0;
    if (s && (s->phonetogram || (s->mode281 && m_bManualXIsFrequency)))
        return 1;
    if (s && s->longTermView)
        return 0;
    CSoundIn* engine = GetSoundIn();
    return engine ? (engine->IsStandardMode() ? 1 : 0) : 1;
}

// Excludes the frequency axis first, so the two answers are never both 1. Both can be 0, as for a
// level sweep.
int CSndView::IsTimeXAxis() const {
    if (IsFrequencyXAxis() || IsSweepMode())
        return 0;
    const int mode = GetViewMode();
    if (mode == MODE_SCOPE || mode == MODE_SIMPLE_SCOPE)
        return 1;
    if (IRSwitch(256) || IRSwitch(259) || IRSwitch(261) || IRSwitch(260))
        return 1;
    const CViewSettings* s = m_pSettings;
    if (s && s->longTermView)
        return 1;
    if (s && s->mode281 && m_bManualXIsTime)
        return 1;
    // Codes can arrive here without a raised switch: 256, for instance, may come straight from the
    // engine's measure mode.
    switch (mode) {
    case 4:
    case 7:
    case 36:
    case 64:
    case 256:
    case 259:
    case 260:
    case 261:
        return 1;
    default:
        return 0;
    }
}

int CSndView::GetSetupCurveMode() const {
    return m_pSettings && m_pSettings->roomMode ? 3 : 0;
}

// Besides the mapping and labels, both x-axis flags are dropped, so a manual plot claims neither a
// time nor a frequency axis until one is set again.
void CSndView::ResetManualXY() {
    m_manualMapping = CPlotXYMapping();
    for (CString& label : m_manualLabels)
        label.Empty();
    m_bManualXIsTime = 0;
    m_bManualXIsFrequency = 0;
}

void CSndView::OnStart() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    // The bar type is handed over before the sound card is reopened, so capture starts with the
    // view's band fraction.
    if (m_pSettings && m_pSettings->barGraph)
        engine->m_nBarType = m_pSettings->bandFraction;
    OnResetSoundCard();
    engine->m_bDisplayUpdate = 1;
    // Tested after the reopening above, so the link status belongs to this start attempt. Zero or
    // less is reported as a failure.
    if (engine->IsCaptureServerMode() && engine->m_nCaptureLinkStatus <= 0) {
        const char* text = "Can't open Audio Service error code: #HX2779";
        // The maker's message helper where it is installed, else the program's own box.
        if (!QvxFindProgram("Brevalo").empty()) {
            CString commandLine;
            commandLine.Format("Brevalo -t \"%s\"", text);
            StartProcess("Brevalo", commandLine, "", 0);
        } else {
            CString message(text);
            // The capture client's own description, if there is one, goes on a second line below
            // the general text.
            const CString where =
                engine->m_pCaptureClient ? engine->m_pCaptureClient->DescribeLinkFailure() : "";
            if (!where.IsEmpty())
                message += "\n" + where;
            AfxMessageBox(message.GetString(), MB_ICONEXCLAMATION | MB_OK);
        }
    }
}

void CSndView::OnStop() {
    if (CSoundIn* engine = GetSoundIn())
        engine->Stop();
}

// Closes and reopens the device, then resets everything that counts from the start of capture. If
// the open fails, capture is not started, but the views are still rebound and reset.
void CSndView::OnResetSoundCard() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    engine->Close();
    if (engine->Open() == 0)
        engine->Start();
    // The open may have made the display buffers anew: every view takes the new ones before any
    // command or paint reads a curve.
    ForEachMeasurementView(GetDocument(), [](CSndView* v) { v->BindPlotData(); });
    engine->ResetMeasurement();
    OnResetAllViews();
    engine->m_bSettingsChanged = 1;
    engine->m_bDisplayUpdate = 1;
    m_nLastBlockCount = 0;
    m_nTicksSinceBlock = 0;
}

// Accumulated values sit in three places, the plot's hold curves, the engine and the parameter
// views, and all three are cleared. Capture is not stopped.
void CSndView::OnClearMeasurement() {
    if (m_pPlot)
        m_pPlot->ResetHold();
    if (CSoundIn* engine = GetSoundIn())
        engine->ResetMeasurement();
    m_ParamViews.ResetStatistics();
}

// --- mode commands

void CSndView::OnModeFFT() {
    // Capture is stopped before the switches change and started again afterwards, so it does not
    // run through a half-changed mode.
    OnStop();
    ResetViewMode();
    OnStart();
    SndViewUpdate();
}

void CSndView::OnModeMLS() {
    OnStop();
    ResetViewMode();
    // Set between the reset and the start: the reset would come too late after it, and the start
    // must already find it.
    if (CSoundIn* engine = GetSoundIn())
        engine->m_bSweep = 1;
    OnStart();
    SndViewUpdate();
}

// A view already showing the simple scope leaves it. Otherwise the number of views decides: a
// single view puts the engine itself into scope mode, while with two or more only this view's
// switch changes and the others keep their plots.
void CSndView::OnModeScope() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings)
        return;
    if (GetViewMode() == MODE_SIMPLE_SCOPE) {
        m_pSettings->levelView = 0;
    } else if (!GetDocument() || GetDocument()->GetViewCount() < 2) {
        if (engine) {
            engine->m_bScope = 1;
            engine->m_nWeightType = 0;
            // Capture waits for its trigger again.
            engine->m_nTriggerState = 0;
        }
        OnStart();
    } else {
        m_pSettings->levelView = 2;
    }
    SndViewUpdate();
}

void CSndView::OnModeBars() {
    CViewSettings* s = m_pSettings;
    if (!s)
        return;
    // Both values are read before SetViewMode, which clears them. The command then cycles from off
    // to third-octave (3), to octave (1) and back to off.
    const int wasOn = s->barGraph;
    const int type = s->bandFraction;
    OnStop();
    SetViewMode(MODE_FFT);
    s->levelView = 0;
    int next = 0;
    if (!wasOn || type == 0)
        next = 3;
    else if (type == 3)
        next = 1;
    s->barGraph = next ? 1 : 0;
    s->bandFraction = next;
    // Written here as well as in OnStart, because OnStart passes the type on only while the bars
    // are on and would leave the old one when they go off.
    if (CSoundIn* engine = GetSoundIn())
        engine->m_nBarType = next;
    // Ends a running peak or average display: function 3 is neither the 0 of OnPeakValue nor the 2
    // of OnLongTermAverage.
    if (next) {
        s->mathMode = 0;
        s->mathFunction = 3;
    }
    OnStart();
    SndViewUpdate();
}

void CSndView::OnModeImpedance() {
    ResetViewMode();
    if (CSoundIn* engine = GetSoundIn())
        engine->m_bImpedance = 1;
    SndViewUpdate();
}

void CSndView::OnModeSpectrogram() {
    if (!m_pSettings)
        return;
    // Switching on resets the other modes first; switching off drops just this switch, so the
    // derivation falls back to whatever else is set.
    if (!m_pSettings->spectrogram) {
        ResetViewMode();
        m_pSettings->spectrogram = 1;
    } else {
        m_pSettings->spectrogram = 0;
    }
    SndViewUpdate();
}

void CSndView::OnModeHarmonics() {
    if (!m_pSettings)
        return;
    // Harmonic and intermodulation marking exclude each other: each command clears the other's
    // switch, even when it turns its own off.
    m_pSettings->thdMarking = !m_pSettings->thdMarking;
    m_pSettings->intermodulation = 0;
    SndViewUpdate();
}

void CSndView::OnModeIntermodulation() {
    if (!m_pSettings)
        return;
    m_pSettings->intermodulation = !m_pSettings->intermodulation;
    m_pSettings->thdMarking = 0;
    // Switching on opens the settings straight away. Cancelling them keeps the old values and
    // leaves the marking on.
    if (m_pSettings->intermodulation)
        OnIntermodulationSettings();
    SndViewUpdate();
}

void CSndView::OnIntermodulationSettings() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (!m_pSettings || !windows || !windows->HasIntermodulationDialog())
        return;
    // The sign of the first frequency carries a separate yes/no choice. The dialog gets the
    // magnitude and the flag: a stored -60 is passed as 60 with the flag 1, and is put together
    // again after OK.
    double f1 = std::fabs(m_pSettings->imdFrequency1), f2 = std::fabs(m_pSettings->imdFrequency2);
    int negative = m_pSettings->imdFrequency1 < 0 ? 1 : 0;
    int options[4] = {m_pSettings->imdOption1, m_pSettings->imdOption2, m_pSettings->m_words[0],
                      m_pSettings->m_words[1]};
    if (!windows->RunIntermodulationDialog(&f1, &f2, &negative, options))
        return;
    m_pSettings->imdFrequency1 = negative ? -f1 : f1;
    m_pSettings->imdFrequency2 = f2;
    m_pSettings->imdOption1 = options[0];
    m_pSettings->imdOption2 = options[1];
    m_pSettings->m_words[0] = options[2];
    m_pSettings->m_words[1] = options[3];
}

void CSndView::OnDisplayProperties() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings || !m_pPlot)
        return;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // Updates are held while the dialog can change the settings, engine and plot, and must be
    // resumed on the way out whatever the answer.
    SuspendUpdates();
    // Sets the engine's invalidate request and resets the plot's drawing state whatever the answer.
    RunDisplayProperties(*m_pSettings, *engine, *m_pPlot, app ? app->m_nGuiMode : 0, this);
    ResumeUpdates();
    SndViewUpdate();
}

void CSndView::OnPeakValue() {
    CViewSettings* s = m_pSettings;
    if (!s)
        return;
    if (s->barGraph) {
        s->peakHold = !s->peakHold;
    } else {
        // Coming from another function starts at mode 2. Repeated calls then go from 2 to 1, to 0
        // and back to 2.
        if (s->mathFunction != 0)
            s->mathMode = 2;
        else
            s->mathMode = s->mathMode == 2 ? 1 : s->mathMode == 1 ? 0 : 2;
        s->mathFunction = 0;
    }
    SndViewUpdate();
}

void CSndView::OnLongTermAverage() {
    CViewSettings* s = m_pSettings;
    if (!s || s->barGraph)
        return;
    CSoundIn* engine = GetSoundIn();
    // Cycles like the peak display: 2, then 1, then 0. At 0 the function stays 2, so the next call
    // reaches the last branch and starts again at 2.
    if (s->mathFunction == 2 && s->mathMode == 2) {
        s->mathMode = 1;
        if (engine)
            engine->m_nAverageType[0] = 2;
    } else if (s->mathFunction == 2 && s->mathMode == 1) {
        s->mathMode = 0;
    } else {
        s->mathMode = 2;
        s->mathFunction = 2;
        if (engine)
            engine->m_nAverageType[0] = engine->m_nAverageType[1] = 2;
    }
    SndViewUpdate();
}

void CSndView::OnTwoChannel() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    if (engine->m_nCaptureMode == CAPTURE_WAVE_FILE && engine->m_bMonoFile) {
        AfxMessageBox("This is a mono file");
        return;
    }
    OnStop();
    Cchannel_settings& c1 = m_pSettings->channels.get(0);
    Cchannel_settings& c2 = m_pSettings->channels.get(1);
    // The first call enters dual mode with both channels on, or just the first with
    // CAPTURE_ASIO_DLL. Later calls go from both to the first alone, to the second alone and back
    // to both. Equal flags also cover both being off, which leads to the first alone.
    if (engine->m_nChannelMode != CHANNEL_DUAL) {
        engine->m_nChannelMode = CHANNEL_DUAL;
        c1.active = 1;
        c2.active = engine->m_nCaptureMode == CAPTURE_ASIO_DLL ? 0 : 1;
    } else if (c1.active == c2.active) {
        c1.active = 1;
        c2.active = 0;
    } else if (c1.active) {
        c1.active = 0;
        c2.active = 1;
    } else {
        c1.active = 1;
        c2.active = 1;
    }
    OnStart();
    SndViewUpdate();
}

void CSndView::OnLinLogX() {
    if (!m_pSettings || m_pSettings->specificLoudness)
        return;
    bool allowed;
    // In a level sweep the x quantity is held in bits 1 to 4 of axisOptions, and kinds 1 and 2 may
    // be logarithmic. A value of 4 gives kind 2 and is allowed; 6 gives kind 3 and is refused.
    if (GetViewMode() == MODE_LEVEL_SWEEP) {
        const int kind = (m_pSettings->axisOptions >> 1) & 0xF;
        allowed = kind == 1 || kind == 2;
    } else {
        allowed = IsFrequencyXAxis() != 0;
    }
    if (!allowed)
        return;
    CurrentAxis().logX = !CurrentAxis().logX;
    SndViewUpdate();
}

void CSndView::OnVibrationRange() {
    // The axis takes the vibration display's dB switch; the application offers no vibration range
    // preset, so the limits are kept.
    CSoundIn* engine = GetSoundIn();
    if (GetViewMode() == MODE_SCOPE || !engine || !m_pSettings)
        return;
    CurrentAxis().dbY = engine->m_VibroProcessor.m_settings.m_nDisplayLogMode ? 1 : 0;
    SndViewUpdate();
}

// --- check marks

void CSndView::OnUpdateStart(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->IsRunning() ? 1 : 0);
}

// The opposite of the start mark; without an engine, stop is the one shown as checked.
void CSndView::OnUpdateStop(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->IsRunning() ? 0 : 1);
}

void CSndView::OnUpdateModeFFT(CCmdUI* pCmdUI) {
    // Marks any plot over frequency, not just MODE_FFT, so a frequency sweep with results is
    // checked too.
    pCmdUI->SetCheck(IsFrequencyXAxis());
}

void CSndView::OnUpdateModeMLS(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->m_bSweep ? 1 : 0);
}

void CSndView::OnUpdateModeScope(CCmdUI* pCmdUI) {
    // Covers both forms that OnModeScope can produce, the engine's scope and this view's simple
    // scope.
    const int mode = GetViewMode();
    pCmdUI->SetCheck(mode == MODE_SCOPE || mode == MODE_SIMPLE_SCOPE ? 1 : 0);
}

void CSndView::OnUpdateModeBars(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->barGraph ? 1 : 0);
}

void CSndView::OnUpdateModeImpedance(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetViewMode() == MODE_IMPEDANCE ? 1 : 0);
}

void CSndView::OnUpdateModeSpectrogram(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->spectrogram ? 1 : 0);
}

void CSndView::OnUpdateHarmonics(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->thdMarking ? 1 : 0);
}

void CSndView::OnUpdateIntermodulation(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->intermodulation ? 1 : 0);
}

void CSndView::OnUpdateIntermodulationSettings(CCmdUI* pCmdUI) {
    // The same condition as in OnIntermodulationSettings, so the item is enabled only where the
    // dialog can be run.
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    pCmdUI->Enable(windows && windows->HasIntermodulationDialog() ? TRUE : FALSE);
}

void CSndView::OnUpdatePeakValue(CCmdUI* pCmdUI) {
    // Checked in both active states, 1 and 2. The function must match too, because the average
    // display shares mathMode.
    pCmdUI->SetCheck(m_pSettings && m_pSettings->mathMode != 0 && m_pSettings->mathFunction == 0 ? 1 : 0);
}

void CSndView::OnUpdateLongTermAverage(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->mathMode != 0 && m_pSettings->mathFunction == 2 ? 1 : 0);
}

void CSndView::OnUpdateLinLogX(CCmdUI* pCmdUI) {
    // The settings are tested before the current axis is read.
    pCmdUI->SetCheck(m_pSettings && CurrentAxis().logX ? 1 : 0);
}
