// The predefined measurement set-ups of the application: each throws the current measurement away,
// makes a new document with its views configured through their remote-control interface, sets the
// engine's analyser and level-monitor settings and arms the main frame's timer 712, which starts the
// measurement (33089); the start asks for the quick calibration (32925) of an uncalibrated input or
// completes the set-up at once (33072), and the completion arms timer 714 (33090).
#include <cmath>
#include <cstdio>
#include <memory>

#include "app/main_frame.h"
#include "app/snd_app.h"
#include "common/folder_tree.h"
#include "common/no_timer_message.h"
#include "common/process_helpers.h"
#include "common/window_search.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/din15905_protocol.h"
#include "logging/terzanalyzer.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/special_folders.h"
#include "platform/system/threads.h"
#include "psychoacoustics/low_frequency_table.h"
#include "remote/lan_slave_wait.h"
#include "remote/remote_instance_table.h"
#include "settings/report_curve_record.h"
#include "settings/view_settings.h"
#include "view/measured_param_view.h"
#include "view/param_view_manager.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"

namespace {

// SetTimer with a null callback delivers the expiry as WM_TIMER to the frame's window, so these
// two ids must differ from the other timer ids that window uses.
constexpr UINT kTimerSetupStart = 712;
constexpr UINT kTimerCompletion = 714;
constexpr UINT kSetupStartDelayMs = 100;
constexpr UINT kCompletionDelayMs = 1000;
// The main frame's "tile" command: the two views one above the other.
constexpr UINT kTileViews = 57651;
constexpr int kTimeWeightingFast = 2;
constexpr int kSlavePort = 50023;
constexpr int kSlaveChannel = 2;
constexpr int kSlaveSlot = 1;
constexpr int kLevelPresetSlot = 1;
constexpr int kFrequencyPresetSlot = 0;

// Yields null for a null document and for a view of another class. Callers therefore test the
// result before use, and SetupEventProtocol takes the null as the end of its loop.
CSndView* ViewAt(CSndDoc* doc, int index) {
    return doc ? dynamic_cast<CSndView*>(doc->findView(index)) : nullptr;
}

// The style is read first and written back with just the width changed, so the curve's other style
// fields keep the values GetCurveProperties delivered.
void SetLineWidth(CSndView* view, int curve, int width) {
    CLineStyle style;
    view->GetCurveProperties(curve, style);
    style.m_width = width;
    view->SetCurveProperties(curve, style);
}

// The first n channels of the view's channel set, n by the capture mode of the multi-channel inputs.
void ActivateChannels(CSndView* view, const CSoundIn& engine) {
    if (!view->m_pSettings)
        return;
    // Mode 13 gives 4 channels, mode 22 gives 16, and every other mode gives 1.
    const int n = engine.m_nCaptureMode == 13 ? 4 : engine.m_nCaptureMode == 22 ? 16 : 1;
    view->m_pSettings->channels.activateFirst(n);
}

// Both tests must hold: the preset's own flag and the check of its limits. A preset that fails
// either leaves the computed range in force.
bool PresetUsable(const CAxisRangePreset& preset) {
    return preset.m_valid && preset.isValid();
}

// Null when slot 0 is empty or holds an analyser of another class, so callers guard each use.
CTerzanalyzer* FirstAnalyser(CSoundIn& engine) {
    return dynamic_cast<CTerzanalyzer*>(engine.m_pAnalyser[0]);
}

// The main frame's timers; a window without timers says so.
void ArmFrameTimer(CWnd* frame, UINT id, UINT ms) {
    if (!frame || !frame->GetSafeHwnd())
        return;
    // Setting a timer whose id is already running on the window replaces it, so arming again
    // restarts the delay instead of adding a second expiry.
    if (!frame->SetTimer(id, ms, nullptr))
        ShowNoTimerMessage(frame->GetSafeHwnd());
}

// Number of level-monitor entries of a duration, truncated.
int SampleCount(double seconds, double averageTime) {
    // An averageTime of zero makes the quotient infinite or NaN, which the range test turns into
    // 0. The upper bound keeps the cast to int defined. Example: 300 s at 0.125 s gives 2400
    // entries.
    const double n = seconds / averageTime;
    return std::isfinite(n) && n >= 0.0 && n < 2147483647.0 ? static_cast<int>(n) : 0;
}

} // namespace

// Returned by reference so that a caller can install its own starter. While it is empty,
// StartSlaveInstance launches the process itself.
std::function<void(const CString&, const CString&)>& CSndApp::SlaveStartHook() {
    static std::function<void(const CString&, const CString&)> hook;
    return hook;
}

// The common frame of every set-up: a new document (the calibration kept) with the given views.
CSndDoc* CSndApp::BeginSetup(int type, int views) {
    CSoundIn* engine = Engine();
    if (!engine)
        return nullptr;
    // Cleared while the document is rebuilt. OnStartSetup sets it to 1 again once the start timer
    // has led there; the failure path below does so at once.
    engine->m_bDisplayUpdate = 0;
    m_setupType = type;
    // A previous two-room set-up must not carry over: SetupLiveMonitor sets m_roomPair again where
    // it applies, and the partner thread sets the ready flag when its start function has returned.
    m_roomPair = 0;
    __atomic_store_n(&m_roomPairReady, 0, __ATOMIC_RELEASE);
    m_setupStarted = 0;
    // The four calibration values are copied before OnFileNew because restore() writes them back
    // afterwards. Copying them any later would preserve whatever the new-file command left in the
    // engine.
    const float linearGain = engine->m_fLinearGain;
    const float offset_dB = engine->m_fLevelOffset_dB;
    const int calibrated = engine->m_bLevelOffset;
    const float factor = engine->m_fCalibrationFactor;
    OnFileNew();
    engine->m_nBackgroundColorMode = m_colorMode;
    // The document the new-file command made is the newest one of the template.
    CSndDoc* doc = nullptr;
    POSITION pos = GetFirstDocTemplatePosition();
    if (CDocTemplate* tpl = pos ? GetNextDocTemplate(pos) : nullptr)
        for (POSITION d = tpl->GetFirstDocPosition(); d;)
            if (auto* sd = dynamic_cast<CSndDoc*>(tpl->GetNextDoc(d)))
                doc = sd;
    auto restore = [&] {
        engine->m_fLinearGain = linearGain;
        engine->m_fLevelOffset_dB = offset_dB;
        engine->m_bLevelOffset = calibrated;
        engine->m_fCalibrationFactor = factor;
    };
    if (!doc) {
        // Nothing to set up: the views that are there keep drawing with the calibration they had.
        restore();
        engine->m_bDisplayUpdate = 1;
        return nullptr;
    }
    // The views are created before restore(), so a calibration value changed during their creation
    // is put back as well.
    doc->createViews(views, TRUE);
    // Posted, not sent: the tiling runs when the frame next dispatches messages, not inside this
    // call.
    if (views == 2 && m_pMainWnd)
        m_pMainWnd->PostMessage(WM_COMMAND, kTileViews, 0);
    restore();
    engine->m_bDCBlock = m_dcBlockDefault;
    return doc;
}

// Without a usable preset the axis spans 115 dB around the calibration offset: an offset of 120
// gives 10 to 125, no calibration gives -110 to 5. A usable level preset replaces both ends.
void CSndApp::SetupLevelAxis(double& minimum, double& maximum) const {
    const CSoundIn* engine = Engine();
    minimum = -110.0;
    maximum = 5.0;
    if (engine && engine->m_bLevelOffset) {
        minimum = engine->m_fLevelOffset_dB - 110.0;
        maximum = engine->m_fLevelOffset_dB + 5.0;
    }
    const CAxisRangePreset& level = m_axisPresets.m_presets[kLevelPresetSlot];
    if (PresetUsable(level)) {
        minimum = level.m_min;
        maximum = level.m_max;
    }
}

// m_setupPending tells OnSetupComplete that a new set-up stands behind the completion, so that it
// arranges the control bars. The flag is set before the timer that leads there is armed.
void CSndApp::EndSetup() {
    m_setupPending = 1;
    ArmFrameTimer(m_pMainWnd, kTimerSetupStart, kSetupStartDelayMs);
}

// The band-pass equaliser of channel 1: off, then on as the correction of the ultrasonic inputs.
static void ApplyUltrasonicCorrection(CSoundIn& engine, double sampleRate) {
    // The section is switched off first, so a rate without a branch below, such as 48000, ends
    // with no correction left over from an earlier set-up.
    CBiquadBilinear& eq = engine.m_ChannelSection[0];
    eq.m_enabled = 0;
    eq.m_f = 10000.0;
    const int setting = engine.m_bFilterEQ;
    if (sampleRate == 192000.0 && setting >= 1 && setting <= 3) {
        // Indexed by setting - 1, so the test for 1 to 3 above also keeps the access inside the
        // table: setting 2 selects 3.4. At 192000 with any other setting the section stays off.
        static constexpr double kQuality[] = {2.3, 3.4, 4.5};
        eq.m_enabled = 1;
        eq.m_f = 70000.0;
        eq.m_Q = kQuality[setting - 1];
        eq.m_G = 0.4;
        eq.m_type = CBiquadBilinear::HighShelf;
    } else if (sampleRate == 96000.0) {
        eq.m_enabled = 1;
        eq.m_f = 33000.0;
        eq.m_Q = 0.44;
        eq.m_G = 0.5;
        eq.m_type = CBiquadBilinear::HighShelf;
    }
}

// bandVariant 1 selects a band fraction of 1, other values 3; for kSetupLive, 2 also narrows the x
// range and 3 selects the long-term log. roomVariant chooses the measuring range and the room
// role, and 3 with bandVariant 0 shows two rooms. The analyser view is configured before the level
// meter.
void CSndApp::SetupLiveMonitor(int type, int bandVariant, int roomVariant) {
    CSoundIn* engine = Engine();
    CSndDoc* doc = BeginSetup(type, 2);
    if (!doc || !engine)
        return;
    double minimum = 0.0, maximum = 0.0;
    SetupLevelAxis(minimum, maximum);

    // The analyser (second view).
    if (CSndView* view = ViewAt(doc, 1)) {
        view->RC_stop();
        SetLineWidth(view, 0, 2);
        if (CViewSettings* s = view->m_pSettings) {
            s->barGraph = 1;
            s->bandFraction = bandVariant == 1 ? 1 : 3;
            s->timeWeighting = kTimeWeightingFast;
            engine->m_nBarType = s->bandFraction;
        }
        ActivateChannels(view, *engine);
        if (view->m_pSettings) {
            // Channel index 1 is switched on in addition to those ActivateChannels chose, giving
            // the second room its curve. m_roomPair later lets OnSetupComplete start the partner
            // thread.
            if (roomVariant == 3 && bandVariant == 0) {
                view->m_pSettings->roomMode = 1;
                m_roomPair = 1;
                view->m_pSettings->channels.get(1).active = 1;
                view->ModeChange();
                view->SetCurveName(0, "Senderaum");
                view->SetCurveName(1, "Empfangsraum");
            } else {
                view->m_pSettings->roomMode = 0;
            }
        }
        CTerzanalyzer* analyser = FirstAnalyser(*engine);
        if (analyser) {
            analyser->enabled = 1;
            analyser->bandsEnabled = 1;
            analyser->logger.close();
        }
        // The same weighting goes to the engine, its level monitor and the analyser's two fields,
        // so that display and logging agree. It is 0 for kSetupDIN45680 and 1 otherwise.
        const int weighting = type == kSetupDIN45680 ? 0 : 1;
        engine->m_nWeightType = weighting;
        engine->m_LevelMonitor.weightType = weighting;
        if (analyser) {
            analyser->bandsPerOctave = view->m_pSettings ? view->m_pSettings->bandFraction : 3;
            analyser->displayWeighting = weighting;
            analyser->m_settings.weighting = weighting;
        }
        view->RC_setFFTsize(8192);
        // For kSetupDIN15905 this call can show modal dialogs, so the code below may not run until
        // the user has answered them.
        ApplyLevelLoggerSettings(type, bandVariant, roomVariant, doc);
        view->RC_setYRange(minimum, maximum);

        // The order sets the precedence: engine defaults, then a usable preset, then the limits of
        // the set-up type. A preset of 100 to 5000 therefore still ends as 7 to 130 for
        // kSetupDIN45680. While setX stays false, the view's own x range is left alone.
        double fMin = engine->m_dDisplayFreqMin, fMax = engine->m_dDisplayFreqMax;
        const CAxisRangePreset& frequency = m_axisPresets.m_presets[kFrequencyPresetSlot];
        bool setX = false;
        if (PresetUsable(frequency)) {
            fMin = frequency.m_min;
            fMax = frequency.m_max;
            setX = true;
        }
        if (type == kSetupDIN45680) {
            fMin = 7.0, fMax = 130.0, setX = true;
        }
        if (type == kSetupDIN15905) {
            fMin = 20.0, fMax = 22000.0, setX = true;
        }
        if (type == kSetupLive && bandVariant == 2) {
            fMin = 50.0, fMax = 10000.0, setX = true;
        }
        if (type == kSetupUltrasonic) {
            fMin = 81.0, fMax = bandVariant == 1 ? 55000.0 : 110000.0, setX = true;
        }
        if (setX)
            view->RC_setXRange(fMin, fMax);

        double rate = 48000.0;
        if (type == kSetupUltrasonic) {
            rate = bandVariant == 1 ? 96000.0 : 192000.0;
            ActivateChannels(view, *engine);
        }
        view->RC_setSampleRate(rate);
        ApplyUltrasonicCorrection(*engine, rate);

        // Each upper limit lies below half the sample rate chosen above: 22000 under 24000, 46500
        // under 48000 and 95000 under 96000. A change to one of the rates needs the matching limit
        // checked.
        double bandLow = 5.0, bandHigh = 22000.0;
        if (type == kSetupDIN15905)
            bandLow = 20.0;
        if (type == kSetupDIN45680)
            bandLow = 4.0;
        if (type == kSetupUltrasonic) {
            bandLow = 80.0;
            bandHigh = bandVariant == 1 ? 46500.0 : 95000.0;
        }
        engine->m_LevelMonitor.fMin = bandLow;
        engine->m_LevelMonitor.fMax = bandHigh;
        if (analyser) {
            analyser->frequencyLow = bandLow;
            analyser->frequencyHigh = bandHigh;
            analyser->sampleRate = rate;
            analyser->m_dSampleRate = rate;
            // Called after the weighting, band limits and both sample rate fields have been
            // assigned, so the analyser initialises with the values of this set-up.
            analyser->init(0);
            analyser->resetBands();
        }
        if (type == kSetupDIN45680)
            AddLowFrequencyOverlays(view);
        view->ModeChange();
    }

    // The level meter (first view).
    if (CSndView* view = ViewAt(doc, 0)) {
        // The meter shows a narrower span than the analyser. With an offset of 120 and no preset,
        // 10 to 125 becomes 40 to 105; uncalibrated, -110 to 5 becomes -80 to 5 because the upper
        // end is kept.
        const double meterMin = minimum + 30.0;
        const double meterMax = engine->m_bLevelOffset ? maximum - 20.0 : maximum;
        ActivateChannels(view, *engine);
        SetLevelMeterRange(view, meterMin, meterMax);
        view->PostMessage(WM_COMMAND, 32959, 0);
        SetLineWidth(view, 0, 2);
        view->ModeChange();
    }
    m_setupPending = 1;
    // Role 0 stands unless a room branch below replaces it. Variants 1 and 3 share role 1 and the
    // highest range, but only with bandVariant 0; variant 2 takes role 2 and the lowest range. A
    // slave without a room variant gets the lowest range too, yet keeps role 0.
    engine->m_nRoomRole = 0;
    if (bandVariant == 0 && (roomVariant == 1 || roomVariant == 3)) {
        SelectHighestRange();
        engine->m_nRoomRole = 1;
    } else if (roomVariant == 2) {
        SelectLowestRange();
        engine->m_nRoomRole = 2;
    } else if (m_cmdLine.m_slave) {
        SelectLowestRange();
    } else {
        SetSPL_range(m_ranges[0].m_nDefaultRange);
    }
    EndSetup();
}

// The level-monitor and logger settings of a live monitor: the defaults, then the set-up's own.
void CSndApp::ApplyLevelLoggerSettings(int type, int bandVariant, int roomVariant, CSndDoc* doc) {
    // The engine is used without a test, so the caller must have checked it. The analyser may be
    // null; the level monitor is then still set up. Later blocks override earlier ones, so their
    // order matters.
    CSoundIn* engine = Engine();
    CTerzanalyzer* analyser = FirstAnalyser(*engine);
    auto& lm = engine->m_LevelMonitor;
    // Kept across the defaults: the duration the level monitor's history was set up for.
    const double historyDuration = analyser ? analyser->m_levelMonitorRecording.blockLength : 0.0;
    lm.averageTime = 0.125;
    lm.samples = SampleCount(300.0, lm.averageTime);
    if (analyser) {
        analyser->m_levelMonitorRecording.waveRecorder = 0;
        analyser->logger.m_data.m_nDIN15905on = 0;
        analyser->logger.m_data.m_DIN15905_block_info.m_blockLogging = 0;
    }
    if (type == kSetupLive && bandVariant == 3) {
        // One entry a minute over 2592000 s, which is 30 days, makes 43200 entries.
        lm.averageTime = 60.0;
        lm.samples = SampleCount(2592000.0, lm.averageTime);
        if (analyser) {
            analyser->m_levelMonitorRecording.waveRecorder = 1;
            analyser->logger.m_data.m_dLongtermDuration = 900.0;
        }
    }
    if (bandVariant == 0 && roomVariant >= 1 && roomVariant <= 3) {
        // Ten seconds at 0.125 s make 80 entries, in place of the default 2400.
        lm.averageTime = 0.125;
        lm.samples = SampleCount(10.0, lm.averageTime);
    }
    if (type == kSetupLive && bandVariant == 2) {
        // A history length of zero or less, or no analyser, keeps the default of 2400 entries. A
        // length of 60 s would give 480, as averageTime is still 0.125 here.
        if (historyDuration > 0.0)
            lm.samples = SampleCount(historyDuration, lm.averageTime);
        if (analyser)
            analyser->m_levelMonitorRecording.waveRecorder = 1;
        engine->m_nLevelPoints = 0;
    }
    if (type == kSetupDIN15905) {
        lm.averageTime = 1.0;
        // One entry a second for the 1800 s rating interval plus a further minute: 1860 entries.
        lm.samples = SampleCount(1800.0 + 60.0, lm.averageTime);
        if (analyser) {
            CSPL_Statistics_data& d = analyser->logger.m_data;
            d.m_nDIN15905on = 1;
            d.m_DIN15905_block_info.m_blockLogging = 1;
            d.m_DIN15905_block_info.m_ratingInterval = 1800.0;
            d.m_dLongtermDuration = 1800.0;
        }
        SetupEventProtocol(doc);
    }
}

void CSndApp::SetupEventProtocol(CSndDoc* doc) {
    CSoundIn* engine = Engine();
    // Ends at the first index for which ViewAt returns null.
    for (int i = 0; CSndView* view = ViewAt(doc, i); ++i)
        view->SendMessage(WM_VIEW_SHOW_OWNED, 0, SW_MAXIMIZE);
    CTerzanalyzer* analyser = FirstAnalyser(*engine);
    const CString folder = m_folders.GetPath(FOLDER_DIN15905_AUTOLOG);
    if (analyser)
        analyser->logger.m_data.m_DIN15905_block_info.m_folder = folder;
    m_folders.CreateFolderLong(folder);
    if (!analyser)
        return;
    // A reference into the logger's data, so the assignment after the second dialog changes the
    // stored protocol directly. Until then the dialogs work on copies, and a second dialog that is
    // missing or left without OK discards the answers of both.
    CDIN15905_protocol& protocol = analyser->logger.m_data.m_DIN15905_protocol;
    CDIN15905_protocol event(protocol);
    // The event dialog's answer does not matter; the measurement dialog's OK takes both.
    if (m_din15905EventDialog)
        m_din15905EventDialog(event);
    CDIN15905_protocol measurement(event);
    if (!m_din15905MeasurementDialog || m_din15905MeasurementDialog(measurement) != IDOK)
        return;
    protocol = measurement;
    AfxMessageBox(
        "Zum Start des Protokolls, drücken Sie bitte den Startknopf in der Werkzeugleiste\nAnsonsten "
        "sehen Sie nur die aktuellen Meßwerte ohne Protokoll.");
}

void CSndApp::AddLowFrequencyOverlays(CSndView* view) {
    CLowFrequencyTable table;
    // Despite its name, row counts the table's columns; it is the first index of GetLevel and the
    // index of GetColumnName. Each column becomes one overlay curve with a point for every band.
    for (int row = 0; row < table.m_columns; ++row) {
        CReportCurveRecord record;
        record.points.count = table.m_bands;
        record.points.step = 0.0;
        record.points.xValues = new float[table.m_bands];
        record.points.yValues = new float[table.m_bands];
        for (int b = 0; b < table.m_bands; ++b) {
            record.points.xValues[b] = static_cast<float>(table.m_frequencies[b]);
            // The table's levels are in dB, whereas the record takes linear values together with
            // the factor 20 that leads back to dB: 60 dB is stored as 1000.
            record.points.yValues[b] = static_cast<float>(std::pow(10.0, table.GetLevel(row, b) / 20.0));
        }
        record.dbFactor = 20.0;
        record.m_word = row;
        record.name = table.GetColumnName(row);
        view->RC_overlayMsg(&record);
    }
}

// The level meter's range: the axis record of the level-over-time display.
void CSndApp::SetLevelMeterRange(CSndView* view, double minimum, double maximum) {
    if (!view->m_pSettings)
        return;
    // This only stores the limits and redraws nothing. A caller that needs them applied at once
    // follows up, as OnSetupComplete does with RC_setYRange.
    CAxisProp& axis = view->m_pSettings->axes[MODE_ENERGY_TIME];
    axis.yMin = minimum;
    axis.yMax = maximum;
}

void CSndApp::SetupFFTMonitor() {
    CSoundIn* engine = Engine();
    CSndDoc* doc = BeginSetup(kSetupFFT, 2);
    if (!doc || !engine)
        return;
    double minimum = 0.0, maximum = 0.0;
    SetupLevelAxis(minimum, maximum);
    if (CSndView* view = ViewAt(doc, 1)) {
        SetLineWidth(view, 0, 2);
        if (CViewSettings* s = view->m_pSettings) {
            s->barGraph = 0;
            s->bandFraction = 0;
            s->timeWeighting = kTimeWeightingFast;
        }
        engine->m_nBarType = 0;
        engine->m_nWeightType = 1;
        view->RC_setFFTsize(32768);
        view->RC_setYRange(minimum, maximum);
        CTerzanalyzer* analyser = FirstAnalyser(*engine);
        // Decided by the analyser's upper band limit as it stands now. Both ultrasonic limits of
        // SetupLiveMonitor, 46500 and 95000, count as wide, while its 22000 does not. Without an
        // analyser the narrow range and 48000 apply.
        const bool wide = analyser && analyser->frequencyHigh >= 25000.0;
        view->RC_setXRange(wide ? 81.0 : 80.0, wide ? 110000.0 : 11000.0);
        const double rate = wide ? 192000.0 : 48000.0;
        view->RC_setSampleRate(rate);
        ApplyUltrasonicCorrection(*engine, rate);
    }
    if (CSndView* view = ViewAt(doc, 0)) {
        SetLevelMeterRange(view, minimum + 30.0, engine->m_bLevelOffset ? maximum - 20.0 : maximum);
        view->PostMessage(WM_COMMAND, 32959, 0);
        SetLineWidth(view, 0, 2);
    }
    if (m_pMainWnd)
        m_pMainWnd->RedrawWindow();
    EndSetup();
}

void CSndApp::SetupScope() {
    CSoundIn* engine = Engine();
    CSndDoc* doc = BeginSetup(kSetupScope, 1);
    if (!doc || !engine)
        return;
    if (CSndView* view = ViewAt(doc, 0)) {
        // The y axis is linear and symmetric about zero. Uncalibrated it runs from -1 to 1; an
        // offset of 120 dB gives a scale of 10^6. OnSetupComplete computes the same scale again
        // for its own range.
        double scale = 1.0;
        if (engine->m_bLevelOffset)
            scale = std::pow(10.0, engine->m_fLevelOffset_dB / 20.0);
        view->RC_scope();
        SetLineWidth(view, 0, 2);
        if (CViewSettings* s = view->m_pSettings) {
            s->barGraph = 0;
            s->bandFraction = 0;
            s->timeWeighting = kTimeWeightingFast;
        }
        engine->m_nBarType = 0;
        engine->m_nWeightType = 1;
        view->RC_setFFTsize(4096);
        view->RC_setYRange(-scale, scale);
        view->RC_setXRange(0.0, 5.0);
        view->RC_setSampleRate(48000);
    }
    engine->m_nTriggerMode = 2;
    engine->m_nTriggerSlope = 0;
    engine->m_dTriggerLevel = 0.001;
    // The monitor set-ups may have left the correction on, and this one does not call
    // ApplyUltrasonicCorrection, so the section is switched off here.
    engine->m_ChannelSection[0].m_enabled = 0;
    if (m_pMainWnd)
        m_pMainWnd->RedrawWindow();
    SetSPL_range(m_ranges[0].m_nDefaultRange);
    EndSetup();
}

void CSndApp::OnSetupBothRooms() {
    // The slave test keeps an instance that was itself started as a slave from starting another.
    // With fewer than two channels only the single-room variant 1 is set up.
    if (m_nerixChannels >= 2 && !m_cmdLine.m_slave) {
        StartSlaveInstance();
        SetupLiveMonitor(0, 0, 3);
    } else {
        SetupLiveMonitor(0, 0, 1);
    }
}

void CSndApp::StartSlaveInstance() {
    const char* address = "127.0.0.1";
    // A foreign measurement window that is already open is taken as the running instance, so
    // repeating the set-up starts no second process.
    if (!FindForeignMeasurementsWindow()) {
        const CString program = GetModulePath();
        CString commandLine;
        // The quotes keep a program path with spaces together as one argument.
        commandLine.Format("\"%s\" /SLAVE /NET_PORT %i /Nerix4S_CH %i", program.GetString(), kSlavePort,
                           kSlaveChannel);
        if (SlaveStartHook())
            SlaveStartHook()(program, commandLine);
        else
            StartProcess(program, commandLine, "", 0);
    }
    // The slot's sender: the slave's first port on this machine (its second port, 50123, is the one the
    // slave's receivers take as their own; the sender needs only the first).
    CRemoteInstance& slot = m_remote.m_remote[kSlaveSlot];
    // snprintf cuts the address to the size of the field and always terminates it.
    std::snprintf(slot.m_szHost, sizeof slot.m_szHost, "%s", address);
    slot.m_nPort = kSlavePort;
    // The slave may not listen yet: a failed connect leaves the sender closed until it sends again.
    slot.open();
}

int CSndApp::StartSlavesAndWait() {
    StartSlaveInstance();
    return WaitForLANSlaveReady(kSlaveSlot);
}

void CSndApp::OnStartSetup() {
    CSoundIn* engine = Engine();
    CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    // Without an engine or an active child window that has a document, nothing is posted and no
    // flag is changed.
    if (!engine || !child || !child->GetActiveDocument())
        return;
    engine->m_bDisplayUpdate = 1;
    frame->RedrawWindow();
    frame->PostMessage(WM_COMMAND, 33029, 0);
    // Lets OnSetupComplete apply the display ranges once. It keeps its value across the
    // calibration, so the ranges are also set when completion arrives later by that way.
    m_rangesPending = 1;
    // Posted messages are handled in the order of posting, so 33029 runs before the completion or
    // the calibration.
    frame->PostMessage(WM_COMMAND, engine->m_bLevelOffset ? 33072 : 32925, 0);
    m_setupStarted = 1;
}

namespace {

DWORD TwoChannelPartnerThread(LPVOID parameter) {
    // The thread takes over the heap-allocated function and frees it on leaving. The creator
    // deletes it only when no thread came into being.
    std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(parameter));
    (*run)();
    return 0;
}

} // namespace

void CSndApp::OnSetupComplete() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    // Only a completion that follows a set-up rearranges the bars; the rest of the method runs on
    // every call that gets this far.
    if (m_setupPending) {
        engine->m_bSettingsChanged = 1;
        auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
        if (!frame) {
            AfxMessageBox("Internal Error #34556");
            return;
        }
        for (CToolBar* bar : {&frame->m_barStipa, frame->Options(), &frame->m_barImpulse})
            if (bar->GetSafeHwnd())
                frame->ShowControlBar(bar, FALSE, FALSE);
        if (frame->m_barLevel.GetSafeHwnd()) {
            // The rectangle is stored before the bar is shown and ArrangeBars runs, as its
            // position can change after that.
            frame->m_barLevel.GetWindowRect(&frame->m_rectLevelBar);
            frame->ShowControlBar(&frame->m_barLevel, TRUE, FALSE);
        }
        frame->ArrangeBars();
        // The completion timer and a pending message exclude each other: with a message set, no
        // timer is armed here and the message is posted further down instead.
        if (!m_pendingMessage)
            ArmFrameTimer(frame, kTimerCompletion, kCompletionDelayMs);
    }
    m_setupPending = 0;
    CMDIFrameWnd* mdi = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = mdi ? mdi->MDIGetActive() : nullptr;
    auto* doc = child ? dynamic_cast<CSndDoc*>(child->GetActiveDocument()) : nullptr;
    CSndView* first = ViewAt(doc, 0);
    if (first) {
        ActivateChannels(first, *engine);
        if (m_setupType != kSetupDIN15905)
            first->RemoveParamViewsOfAllViews();
    }
    if (m_rangesPending && first) {
        m_rangesPending = 0;
        // These fixed ranges replace those given while the set-up was built. Calibrated and
        // without a preset, the second view gets 0 to 130 and the first 30 to 130.
        double minimum = engine->m_bLevelOffset ? 0.0 : -110.0;
        double maximum = engine->m_bLevelOffset ? 130.0 : 5.0;
        const CAxisRangePreset& level = m_axisPresets.m_presets[kLevelPresetSlot];
        if (PresetUsable(level)) {
            minimum = level.m_min;
            maximum = level.m_max;
        }
        if (CSndView* second = ViewAt(doc, 1)) {
            // A two-room view keeps its channels, since activating the first n again could drop
            // the second room's curve.
            if (!(second->m_pSettings && second->m_pSettings->roomMode))
                ActivateChannels(second, *engine);
            second->RC_setYRange(minimum, maximum);
        }
        minimum += 30.0;
        // A preset's lower limit applies to both views, so the 30 dB just added are taken back: a
        // preset starting at 20 gives 20, not 50.
        if (PresetUsable(level))
            minimum = level.m_min;
        // Comes after the dB limits and overrides even a preset, because the scope's axis is
        // linear.
        if (m_setupType == kSetupScope) {
            const double scale =
                engine->m_bLevelOffset ? std::pow(10.0, engine->m_fLevelOffset_dB / 20.0) : 1.0;
            minimum = -scale;
            maximum = scale;
        }
        SetLevelMeterRange(first, minimum, maximum);
        first->RC_setYRange(minimum, maximum);
        if (m_setupType != kSetupDIN15905)
            first->RemoveParamViewsOfAllViews();
        CParamViewManager& windows = first->m_ParamViews;
        if (windows.GetCount() > 0) {
            first->SendMessage(WM_COMMAND, 32957, 0);
            for (int i = 0; i < 4 && i < windows.GetCount(); ++i) {
                CMeasuredParamView* w = windows.GetWindow(i);
                if (!w)
                    continue;
                // The first two windows get thresholds at 95 and 99 switched on, while the third
                // and fourth keep theirs. In the other set-ups all thresholds of up to four
                // windows are switched off.
                if (m_setupType == kSetupDIN15905 && i < 2) {
                    w->m_fontThr[0] = {1, 95.0, 0xFFFF};
                    w->m_fontThr[1] = {1, 99.0, 255};
                } else if (m_setupType != kSetupDIN15905) {
                    for (auto& threshold : w->m_fontThr)
                        threshold.enable = 0;
                }
            }
        }
    }
    // The message stays set after posting, so a further completion posts it again until
    // SetPendingMessage replaces or clears it.
    if (m_pendingMessage && m_pMainWnd)
        m_pMainWnd->PostMessage(m_pendingMessage, m_pendingWParam, m_pendingLParam);
    if (m_roomPair && m_twoChannelPartnerStart) {
        // The shut-down waits for the thread (it ends early once asked to), so it never outlives this object.
        ++m_twoChannelRunning;
        // The start function is captured by value, so a later change of the member does not affect
        // a running thread. The ready flag is stored before the counter goes down; the decrement
        // must stay last, as it is the thread's final use of this object.
        auto* run = new std::function<void()>([this, start = m_twoChannelPartnerStart] {
            start();
            __atomic_store_n(&m_roomPairReady, 1, __ATOMIC_RELEASE);
            --m_twoChannelRunning;
        });
        HANDLE thread = CreateThread(nullptr, 500000, TwoChannelPartnerThread, run, 0, nullptr);
        if (thread) {
            // Closing the handle does not end the thread; m_twoChannelRunning is what keeps track
            // of it.
            CloseHandle(thread);
        } else {
            // No thread took ownership, so the function is freed here and the count raised
            // beforehand is taken back; otherwise the shut-down would wait for a thread that never
            // ran.
            delete run;
            --m_twoChannelRunning;
        }
    }
}

// A message of 0 means that none is pending. The text is emptied on every call, so a text
// belonging to the new message has to be set afterwards.
void CSndApp::SetPendingMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    m_pendingMessage = message;
    m_pendingWParam = wParam;
    m_pendingLParam = lParam;
    m_pendingText.Empty();
}

void CSndApp::OnClearPendingMessage() {
    SetPendingMessage(0, 0, 0);
    CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    if (CSndView* first = ViewAt(child ? dynamic_cast<CSndDoc*>(child->GetActiveDocument()) : nullptr, 0))
        first->PostMessage(WM_COMMAND, 33121, 0);
}

void CSndApp::OnPredefinedMeasurements() {
    OnShowFrontPanel();
}
