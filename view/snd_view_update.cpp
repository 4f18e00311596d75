// CSndView: the view update and the mode change that turns the mode into the plot's axes, units and
// curves, and the status bar that describes the mode.
#include <algorithm>
#include <cmath>

#include "audio/spl_range_settings.h"
#include "common/no_timer_message.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/frame_wnd.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/engine_input_lock.h"
#include "view/ir_plot_mode.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// SetTimer and KillTimer share this id, so a repeated update restarts the running timer instead of
// adding a second one.
constexpr UINT kRefreshTimer = 1;
// Quantities of the level viewer shown without the dB scale (loudness in sone, sharpness in acum).
constexpr int kQuantityLoudness = 0x2009;
constexpr int kQuantitySharpness = 0x2014;
// The position in this table is the entry in the status bar's time weighting list, and the value
// is the code kept in the settings. UpdateStatusBar searches it backwards from the code: code 6
// selects entry 3, code 4 selects entry 5.
constexpr int kTimeWeightingCodes[] = {1, 2, 3, 6, 7, 4};

// The plot style number of a mode is the plot engine's column reduction: 0 peak, 1 average, 3 the
// minimum-maximum band of time signals, 4 minimum, 5 maximum, 6 sum.
enum { kStylePeak = 0, kStyleAverage = 1, kStyleBand = 3 };
// The reduction chosen on the display sheet (1 maximum, 2 minimum, 3 maximum of the magnitude,
// 4 average, 5 sum, 6 envelope); any other positive choice averages.
int StyleOfDecimateMode(int mode) {
    // Indexed by the choice minus one, so choice 1 (maximum) gives style 5, choice 3 gives 0 and
    // choice 6 (envelope) gives the band style 3.
    static constexpr int kStyles[] = {5, 4, 0, 1, 6, 3};
    return mode >= 1 && mode <= 6 ? kStyles[mode - 1] : kStyleAverage;
}

// Rate that the frequency and time axes are built on: the engine's nominal rate, multiplied by the
// conversion factor while m_bSRC is set. A nominal 48000 with a factor of 0.5 gives 24000, and
// therefore a spectrum that ends at 12000 Hz.
double EffectiveSampleRate(const CSoundIn& engine) {
    double fs = engine.m_nSampleRate;
    if (engine.m_bSRC)
        fs *= engine.m_dSRCFactor;
    return fs;
}

} // namespace

// Full refresh of the view: ModeChange rebuilds the plot setup, the refresh timer restarts with
// the current period, and the status bar and smoothing box follow. It needs an initialised view
// and, where the application object exists, both of its view flags set.
void CSndView::SndViewUpdate() {
    // Set ahead of the guards, so a call that comes too early still leaves the data marked as
    // changed.
    m_bDataChanged = 1;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    if ((app && (!app->m_bViewUpdate || !app->m_bViewsReady)) || !m_bInitialised)
        return;
    CSoundIn* engine = GetSoundIn();
    // The display flag is held at 0 while the setup is rebuilt and gets its former value back at
    // the end. ModeChange does the same in a nested way: it saves the 0 it finds here and restores
    // that 0.
    const int saved = engine ? engine->m_bDisplayUpdate : 0;
    if (engine)
        engine->m_bDisplayUpdate = 0;
    ModeChange();
    if (GetSafeHwnd() && m_pSettings) {
        KillTimer(kRefreshTimer);
        // A period of 0 or less would be no usable interval, so at least 1 ms is asked for.
        // SetTimer returns 0 when it fails, and the user is then told.
        if (!SetTimer(kRefreshTimer, static_cast<UINT>(std::max(1, m_pSettings->refreshMs)), nullptr))
            ShowNoTimerMessage(GetSafeHwnd());
    }
    // Has to follow ModeChange, which stores the effective sample rate in the settings and sets
    // the plot's point count; the panes are computed from both.
    UpdateStatusBar();
    OnUpdateSmoothingBox(nullptr);
    if (engine) {
        engine->m_bDisplayUpdate = saved;
        // Redraw requests noted by the engine are answered with one Invalidate after the display
        // flag is back. The request is cleared even when there is no window to redraw.
        if (engine->m_bInvalidateRequest == 1 && GetSafeHwnd())
            Invalidate(TRUE);
        engine->m_bInvalidateRequest = 0;
    }
}

void CSndView::ApplyTimeScaling(CPlotXYMapping& m) {
    m.m_xMin = 0.0;
    // The tests run from the largest unit down and are not exclusive, which works because a scaled
    // range is far below the next limit. 259200 s becomes 3 days and 3 is not above 9000 or 150;
    // 10800 s becomes 3 hours; 600 s becomes 10 minutes.
    if (m.m_xMax - m.m_xMin > 216000.0) {
        m.m_xFactor = 1.0 / 86400.0;
        m.m_xMax *= m.m_xFactor;
    }
    if (m.m_xMax - m.m_xMin > 9000.0) {
        m.m_xFactor = 1.0 / 3600.0;
        m.m_xMax *= m.m_xFactor;
    }
    if (m.m_xMax - m.m_xMin > 150.0) {
        m.m_xFactor = 1.0 / 60.0;
        m.m_xMax *= m.m_xFactor;
    }
}

// Baseline for ApplyModeRows, which afterwards overwrites just what a mode needs differently. The
// mapping lives on in the plot between calls, so factors, offsets and log switches are put back
// here; otherwise the settings of the previous mode would show through.
void CSndView::ApplyModeDefaults(CSoundIn* engine, int mode, double fs) {
    CPlotEngine& plot = *m_pPlot;
    CPlotXYMapping& d = plot.m_data;
    const CAxisProp& current = CurrentAxis();
    d.m_valueLogMode = current.dbY;
    plot.m_bandsPerOctave = m_pSettings->bandFraction;
    // The bar page's "wide-band level" and "band level": the level read-out line and the band values.
    plot.m_levelLineOn = m_pSettings->wideBandLevel;
    plot.m_bandValueTextsOn = m_pSettings->bandLevel;
    d.m_yFactor = 1.0;
    d.m_logFactor = 10.0;
    d.m_yOffset = 0.0;
    d.m_yLog = 0;
    d.m_xOffset = 0.0;
    d.m_xFactor = 1.0;
    plot.m_customLevelLabel.Empty(); // text A
    plot.m_reductionMode = kStylePeak;
    // Modes below 256, apart from the two sweeps, take their points from the engine's transform.
    // With fs 48000 and a transform of 4096 the lines lie 11.72 Hz apart. Other modes keep the
    // point count already in the mapping, and an empty transform gives a spacing of 0 instead of a
    // division by zero.
    if (mode < 256 && mode != MODE_FREQ_SWEEP && mode != MODE_LEVEL_SWEEP) {
        d.m_pointCount = engine->m_nHalfFFT;
        plot.m_xSpacing = engine->fft_size > 0 ? fs / engine->fft_size : 0.0;
    }
    // The engine's level limits are dB values, so they are taken over just for an axis in dB. A
    // linear axis keeps the limits it had unless a mode row sets them.
    if (d.m_valueLogMode == 1) {
        d.m_yMin = engine->m_dDisplayLevelMin_dB;
        d.m_yMax = engine->m_dDisplayLevelMax_dB;
    }
    double xMax = fs / 2.0;
    // Width of one spectrum line. It keeps the range one line below half the sample rate and one
    // line above zero, where a logarithmic axis has no position. With fs 48000 and 2048 points the
    // line is 11.72 Hz, so the range lies within 11.72 to 23988.28 Hz. A display maximum of 20000
    // Hz lowers the top further, to 21400 Hz.
    const double delta = d.m_pointCount > 0 ? xMax / d.m_pointCount : 0.0;
    d.m_xMax = std::min(xMax - delta, 1.07 * engine->m_dDisplayFreqMax);
    d.m_xMin = std::max(engine->m_dDisplayFreqMin, delta);
    m_strXLabel = GetLangString(1000030);
    m_strYUnit = "dB";
    d.m_xLog = current.logX;
    d.m_valueLogMode = current.dbY;
    plot.m_bandsPerOctave = mode == MODE_BAR_DIN ? m_pSettings->bandFraction : m_pSettings->barsPerOctave;
}

// Applies the mode's deviations from the defaults as a sequence of independent tests, numbered in
// the margin. Several can match one mode and the later one wins, so their order is part of the
// result. Writes to d change the mapping of this pass, while writes to current change the axis
// record that ModeChange stores for the mode.
void CSndView::ApplyModeRows(CSoundIn* engine, int mode, double fs) {
    CPlotEngine& plot = *m_pPlot;
    CPlotXYMapping& d = plot.m_data;
    CAxisProp& current = CurrentAxis();
    const double N = engine->m_nHalfFFT;
    const CString timeText = GetLangString(1000031);
    const CString frequencyText = GetLangString(1000030);

    if (mode == MODE_SCOPE || mode == MODE_MLS_IRESP || mode == MODE_SIMPLE_SCOPE) { // 1
        m_strXLabel = timeText;
        // A block of half a second or longer is labelled in seconds, a shorter one in
        // milliseconds. 4096 points at 48000 last 0.085 s and give a range of 0 to 85.3 with
        // factor 1000; 32768 points last 0.683 s and stay in seconds.
        if (fs > 0 && N / fs >= 0.5) {
            d.m_xFactor = 1.0;
            // The stored zoom is still in the unit of the last pass, so it is divided by that
            // scale: 0 to 85 at scale 1000 becomes 0 to 0.085. Once the scale is 1 the division
            // changes nothing, which makes repeated calls harmless. A scale of 0 counts as 1.
            const double old = current.scale != 0.0 ? current.scale : 1.0;
            current.xMin /= old;
            current.xMax /= old;
            plot.m_view.m_xMax = current.xMax;
        } else {
            d.m_xFactor = 1000.0;
        }
        current.scale = d.m_xFactor;
        plot.m_xSpacing = fs > 0 ? 1.0 / fs : 0.0;
        d.m_yMin = -1.1;
        d.m_yMax = 1.1;
        d.m_xMin = 0.0;
        d.m_xMax = fs > 0 ? N * d.m_xFactor / fs : 0.0;
        d.m_xLog = 0;
        m_strYUnit = " ";
        plot.m_reductionMode = kStyleBand;
    }
    if (mode == MODE_SIMPLE_SCOPE && fs > 0) // 2
        d.m_xMax = static_cast<float>(N * 1000.0 / fs);
    // Independent of the mode: either histogram being enabled is enough to draw the
    // minimum-maximum band.
    if (engine->m_PulseHistogram[0].m_bEnabled || engine->m_PulseHistogram[1].m_bEnabled) // 3
        plot.m_reductionMode = kStyleBand;
    // Autoscaling applies while curve 0 is the stored impulse data itself and not some other
    // buffer. The present limits go in through the pointers and the adjusted ones come back the
    // same way.
    if (IsIRPlotMode(mode) && m_pIRData && GetCurveData(0) == m_pIRData) { // 4
        double yMin = d.m_yMin, yMax = d.m_yMax;
        calcYAutoscale(&yMin, &yMax);
        d.m_yMin = yMin;
        d.m_yMax = yMax;
    }
    // The line spacing of a transformed impulse response depends on its own rate and length, not
    // on the running engine: 48000 over 4800 samples gives 10 Hz.
    if (IsIRPlotMode(mode) && !IsIRTimePlotMode(mode) && m_nIRLength > 0) // 5
        plot.m_xSpacing = m_dIRSampleRate / m_nIRLength;
    // The x axis of these modes is in seconds at the response's own rate. The range covers the
    // current point count, so 24000 points at 48000 end at 0.5 s.
    if (IsIRTimePlotMode(mode)) { // 6
        m_strXLabel = timeText;
        d.m_xFactor = 1.0;
        plot.m_xSpacing = m_dIRSampleRate > 0 ? 1.0 / m_dIRSampleRate : 0.0;
        d.m_xMin = 0.0;
        d.m_xMax = d.m_pointCount * plot.m_xSpacing;
        m_strYUnit = "dB";
        if (mode == MODE_TIMEDATA || mode == MODE_STEPDATA) {
            m_strYUnit = " ";
            plot.m_reductionMode = kStyleBand;
        }
    }
    // A result count of 4 selects the phase axis in whatever mode is shown. Phase is averaged when
    // columns are reduced and has no level in dB, so the dB switch is cleared in the axis record
    // too.
    if (mode == MODE_MLS_PRESP || mode == MODE_PHASEDATA || mode == MODE_FFT_PHASE ||
        m_pSettings->resultCount == 4) {
        m_strXLabel = frequencyText; // 7
        d.m_yMin = -180.0;
        d.m_yMax = 180.0;
        m_strYUnit = "°";
        current.dbY = 0;
        plot.m_reductionMode = kStyleAverage;
    }
    // Impedance is drawn in ohms even with a logarithmic axis: the dB switch is moved to m_yLog,
    // and m_valueLogMode is cleared so that values are not treated as levels.
    if (mode == MODE_IMPEDANCE) { // 8
        m_strXLabel = frequencyText;
        d.m_yMin = 0.0;
        d.m_yMax = 1000.0;
        m_strYUnit = "Ohm";
        plot.m_reductionMode = kStyleAverage;
        d.m_yLog = current.dbY;
        d.m_valueLogMode = 0;
        if (current.dbY) {
            // A logarithmic axis needs limits above zero and in ascending order. A stored range of
            // 0 to 0 becomes 0.1 to 10.
            if (current.yMin <= 0.0)
                current.yMin = 0.1;
            if (current.yMax <= current.yMin)
                current.yMax = 100.0 * current.yMin;
        }
    }
    if (mode == MODE_TONE_ANALYZER) { // 9
        d.m_yMin = -100.0;
        d.m_yMax = 0.0;
        d.m_xMin = 30.0;
        d.m_xMax = 2000.0;
    }
    if (mode == MODE_GDELAYDATA || mode == MODE_REVERBDATA_OCT3) // 10, 11
        m_strYUnit = "ms";
    if (mode == MODE_PLOT_POLAR) { // 12
        m_strXLabel = "angle";
        d.m_valueLogMode = 0;
        d.m_logFactor = 20.0;
        d.m_yFactor = 1.0;
        // The angles need not be sorted, so both ends are searched for. Without angles the default
        // range stays.
        if (m_pPolarAngles && m_nPolarAngles > 0) {
            d.m_xMin = *std::min_element(m_pPolarAngles, m_pPolarAngles + m_nPolarAngles);
            d.m_xMax = *std::max_element(m_pPolarAngles, m_pPolarAngles + m_nPolarAngles);
        }
        m_strYUnit.Empty();
    }
    // Assigned in each pass, so leaving the polar mode also switches the polar drawing off.
    plot.m_polarMode = mode == MODE_PLOT_POLAR ? 1 : 0;
    if (mode == MODE_MLS_ERESP) { // 13
        m_strXLabel = timeText;
        plot.m_xSpacing = fs > 0 ? 1000.0 / fs : 0.0;
        d.m_xMin = 0.0;
        d.m_xMax = fs > 0 ? N * 1000.0 / fs : 0.0;
        d.m_yMin = -60.0;
        m_strYUnit = "dB";
    }
    // Both copies are refreshed in every mode, and before the level sweep below tests the axis
    // word.
    m_nSweepActive = m_pSettings->resultCount; // 14
    m_nSweepAxisWord = m_pSettings->axisOptions;
    if (mode == MODE_FREQ_SWEEP || mode == MODE_LEVEL_SWEEP) { // 15
        m_strYUnit = "dB";
        // First and last point are taken as the ends of the axis, which relies on the sweep points
        // being in ascending order.
        if (m_pSweepX && m_nSweepPoints > 0) {
            d.m_xMin = m_pSweepX[0];
            d.m_xMax = m_pSweepX[m_nSweepPoints - 1];
        }
    }
    // Leaves a margin of 5 % at both ends, so that the outer points are not drawn on the frame: a
    // sweep from 20 to 20000 Hz gets an axis from 19 to 21000 Hz. It has to come after the sweep
    // limits were read.
    if (mode == MODE_FREQ_SWEEP) { // 16
        m_strXLabel = frequencyText;
        d.m_xMax *= 1.05;
        d.m_xMin *= 0.95;
    }
    if (mode == MODE_LEVEL_SWEEP) { // 17
        m_strXLabel = GetLangString(1000034);
        // Bits 1 to 4 of the axis word hold a selection, and 0 there forces a linear axis. The
        // word 0x01 yields 0 and is linear; 0x02 yields 1 and keeps the axis setting.
        if (((m_nSweepAxisWord >> 1) & 0xF) == 0)
            d.m_xLog = 0;
    }
    if (mode == MODE_PLOT_REVERB) { // 18
        m_strXLabel = frequencyText;
        // The band count is limited to the size of the centre table before it serves as an index.
        // With no bands the default range stays.
        if (engine->m_nBandCount > 0) {
            d.m_xMin = engine->m_dBandCentre[0];
            d.m_xMax = engine->m_dBandCentre[std::min(engine->m_nBandCount, CSoundIn::kBandCentres) - 1];
        }
        d.m_yMin = 0.0;
        d.m_yMax = 5000.0;
    }
    if (mode == MODE_LOUDNESS_BARK) { // 19
        m_strXLabel = "bark";
        m_strYUnit = "sone";
        d.m_xMin = 0.0;
        d.m_xMax = 26.0;
        d.m_yMin = 0.0;
        d.m_yMax = 180.0;
    }
    // The range is the number of samples times the averaging time, rescaled to a readable unit:
    // 36000 samples of 0.1 s are 3600 s and become 60 minutes. m_xSpacing remains in seconds;
    // m_xFactor, also kept as the axis scale, carries the conversion.
    if (mode == MODE_ENERGY_TIME) { // 20
        m_strXLabel = timeText;
        plot.m_xSpacing = engine->m_LevelMonitor.averageTime;
        const int n = engine->m_LevelMonitor.samples;
        d.m_xMin = 0.0;
        d.m_xMax = n * plot.m_xSpacing;
        ApplyTimeScaling(d);
        d.m_pointCount = n;
        m_strYUnit = "dB";
        current.scale = d.m_xFactor;
        d.m_logFactor = 20.0;
    }
    // Comes after the level-over-time and polar rows on purpose or not, it replaces their factor
    // of 20 by 10 while the bar graph is on.
    if (m_pSettings->barGraph) // 21
        d.m_logFactor = mode == MODE_BAR_DIN ? 20.0 : 10.0;
    if (mode == MODE_BAR_DIN) { // 22
        if (m_pSettings->bandFraction == 3)
            plot.SetBandLabelsShort();
        d.m_xMax = std::min(fs / 2.0, 12000.0);
        // Octave and third-octave bars are the analyser's band meters, not lines of the spectrum: the
        // spectrum's line spacing (86 Hz at the start-up transform size) is no lower limit to them.
        if (m_pSettings->bandFraction == 1 || m_pSettings->bandFraction == 3)
            d.m_xMin = engine->m_dDisplayFreqMin;
        d.m_logFactor = 20.0;
        // With a half sample rate below 12000 Hz the stored zoom is turned into a minimum above
        // the maximum. ModeChange reads that as an axis never set and takes the mode's range, so
        // the bars end where the spectrum does, at 8000 Hz for a rate of 16000.
        if (fs / 2.0 < 12000.0) {
            current.xMax = 0.0;
            current.xMin = 1.0;
        }
    }
    if (mode == MODE_SPL_VIEWER) { // 23
        m_strXLabel = timeText;
        const int quantity = m_pSettings->longTermSelect1;
        // Sone and acum are not levels, so the dB scale goes off in the mapping and in the axis
        // record. The later unit test sees the cleared switch and blanks the dB unit.
        if (quantity == kQuantityLoudness || quantity == kQuantitySharpness) {
            d.m_valueLogMode = 0;
            current.dbY = d.m_valueLogMode;
        }
        CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
        const int n = logger ? std::max(0, logger->GetRecordCount()) : 0;
        const float* times = logger ? logger->GetRecordTimes() : nullptr;
        plot.m_xSpacing = 0.0;
        d.m_xMin = 0.0;
        // The last record's time closes the range, which assumes ascending times. No logger, no
        // records or no time array gives a range of 0.
        d.m_xMax = n < 1 || !times ? 0.0 : times[n - 1];
        ApplyTimeScaling(d);
        d.m_logFactor = 20.0;
        d.m_pointCount = n;
        m_strYUnit = "dB";
        current.scale = d.m_xFactor;
    }
    // The delay runs from minus to plus half the block with zero in the middle. 4096 points at
    // 48000 last 85.33 ms, so the axis goes from -42.67 to 42.67 ms, and the offset shifts the
    // first point to the left end.
    if (mode == MODE_XCORR) { // 24
        m_strXLabel = timeText;
        plot.m_xSpacing = fs > 0 ? 1000.0 / fs : 0.0;
        const double T = fs > 0 ? N * 1000.0 / fs : 0.0;
        d.m_xMin = -T / 2.0;
        d.m_xMax = T / 2.0;
        d.m_xOffset = -T / 2.0;
        m_strYUnit.Empty();
        d.m_yMin = -0.1;
        d.m_yMax = 1.1;
    }
    if (engine->m_bVibration) { // 25
        const CVibroSettings& vibration = engine->m_VibroProcessor.m_settings;
        const CString unit = vibration.getUnitText(-1, -1);
        plot.m_customLevelLabel = "RMS/" + vibration.getModeLetter(-1) + " "; // text A
        plot.m_customLevelSuffix = unit;                                      // texts B and C
    }
    // An explicit choice on the display sheet outranks the style of the mode, so it is applied
    // after the rows that set one. With 0 the mode's own style stays.
    if (m_pSettings->decimateMode > 0) // 26
        plot.m_reductionMode = StyleOfDecimateMode(m_pSettings->decimateMode);
    // Needs the final unit and the final dB switch, so it stands behind the rows that change them.
    // A linear axis must not be titled dB; the two sweeps keep the unit regardless.
    if (m_strYUnit == "dB" && !current.dbY && mode != MODE_FREQ_SWEEP && mode != MODE_LEVEL_SWEEP) // 27
        m_strYUnit.Empty();
    // The manual plot brings a complete mapping of its own. Assigned last, it replaces what the
    // defaults and the rows above put into d.
    if (mode == MODE_MAN_XY) // 28
        d = m_manualMapping;
}

// Passes the engine's and the settings' read-out switches to the plot. ModeChange must have set
// the peak hold, the curve mode and the band switches before, because the manual plot clears them
// again at the end.
void CSndView::ApplyReadouts(CSoundIn* engine, int mode) {
    CPlotEngine& plot = *m_pPlot;
    CPlotReadoutSettings& readout = plot.m_readout;
    plot.m_displayOptions[0] = engine->m_nDisplayOptions[0]; // 1
    plot.m_displayOptions[1] = engine->m_nDisplayOptions[1];
    // The marker list is the plot's cursor list: its labels on the curve and the 3-D window's walls.
    readout.m_cursorListOn = engine->m_bMarkers;
    // The count is held between 0 and the marker array's capacity, so the list never extends past
    // the array handed over below.
    readout.m_cursorListCount =
        std::max(0, std::min(engine->m_nMarkerCount, static_cast<int>(CSoundIn::kMarkers)));
    readout.m_cursorListX = engine->m_dMarker;
    plot.m_secondSamples = engine->m_pSecondSamples;
    readout.m_triggerOn = engine->IsTriggerActive() ? 1 : 0;
    readout.m_triggerLevel = engine->m_dTriggerLevel;
    readout.m_triggerMode = engine->m_nTriggerMode;
    readout.m_triggerText = engine->GetTriggerModeName();
    for (int i = 0; i < 3; ++i)
        plot.m_cursorSwitches[i] = m_pSettings->cursorSwitches[i];
    plot.m_cursorValue = m_pSettings->cursorValue;
    // In seconds: 50 ms gives 0.05. A positive averaging time of the engine takes precedence over
    // the timer period.
    plot.m_refreshInterval = m_pSettings->refreshMs / 1000.0; // 2
    if (engine->m_dAveragingTime > 0.0)
        plot.m_refreshInterval = engine->m_dAveragingTime;
    // 3: harmonic and intermodulation markers only on a spectrum.
    plot.m_thdMarker[0] = mode == MODE_FFT ? m_pSettings->thdMarking : 0;
    plot.m_thdMarker[1] = mode == MODE_FFT ? m_pSettings->intermodulation : 0;
    plot.m_smoothing = engine->m_bSmoothing; // 4
    plot.m_smoothingOctaves = engine->m_dSmoothingOctaves;
    plot.m_smoothingTable = engine->m_pSmoothingTable;
    // Earlier spectrogram rows belong to another line spacing after a change of the transform
    // size, so they cannot be continued.
    if (plot.m_blockFFTSize != engine->fft_size) { // 5
        plot.m_blockFFTSize = engine->fft_size;
        plot.m_spectrogramRow = -2; // the spectrogram starts again
    }
    plot.m_frequencyWeighting = engine->m_nWeightType; // 6
    // The peak and harmonic read-outs correct for the window the engine's spectrum was made with (none
    // in the scope and impulse modes); with the rectangular correction a Blackman spectrum's THD of a
    // true 1 % read 0.95 .. 1.02 % by where the tone fell between bins.
    readout.m_peakInterpolation = engine->m_bApplyWindow ? engine->m_nWindowType : 0;
    if (mode == MODE_MAN_XY) { // a manual plot shows none of the live read-outs
        readout.m_cursorOn = 0;
        for (int& on : plot.m_cursorSwitches)
            on = 0;
        plot.m_cursorValue = 0.0;
        readout.m_cursorListOn = 0;
        readout.m_cursorListCount = 0;
        readout.m_triggerOn = 0;
        readout.m_barsOn = 0;
        plot.m_thdMarker[0] = plot.m_thdMarker[1] = 0;
        plot.m_curveMode = 0; // hold
        plot.m_peakHold = 0;
        plot.m_bandBarMode = 0;
        plot.m_levelLineOn = 0;
        plot.m_reductionMode = kStyleBand;
    }
}

// Harmonic and product markers belong to one plot, the one that owns the selected curve. The
// switches are saved, cleared on the main plot and the overlay plots, and given back to the owner.
// ApplyReadouts must have set them in this pass, and the overlay plots must exist already.
void CSndView::ApplyMarkers() {
    CPlotEngine& plot = *m_pPlot;
    const int k = GetSelectedCurve();
    // Read before the main plot is cleared below, because that plot is where the wanted values are
    // kept.
    const int thd = plot.m_thdMarker[0], imd = plot.m_thdMarker[1];
    auto show = [](CPlotEngine& p, int harmonics, int products) {
        p.m_thdMarker[0] = harmonics;
        p.m_thdMarker[1] = products;
        p.m_readout.m_harmonicsOn = harmonics;
        p.m_readout.m_productsOn = products;
    };
    show(plot, 0, 0);
    for (CPlotEngine* overlay : m_pOverlayPlot)
        if (overlay) {
            show(*overlay, 0, 0);
            overlay->m_cursorCurve = 0;
        }
    // Curve numbers start with the measured curves, followed by the overlays. With two measured
    // curves, number 1 is marked in the main plot and number 2 is looked up as an overlay slot.
    if (k < MeasurementCurveCount()) {
        plot.m_cursorCurve = k;
        show(plot, thd, imd);
        return;
    }
    // An overlay without a slot or without a plot leaves the markers off everywhere.
    const int slot = GetOverlaySlot(k);
    if (slot >= 0 && m_pOverlayPlot[slot])
        show(*m_pOverlayPlot[slot], thd, imd);
}

// Determines how many curves the plot draws. The tests run in sequence and a later match replaces
// an earlier one, starting from the engine's channel count, where anything below 2 counts as one
// channel.
void CSndView::ApplyChannels(CSoundIn* engine, int mode) {
    CPlotEngine& plot = *m_pPlot;
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    int channels = engine->m_nChannels < 2 ? 1 : engine->m_nChannels;
    if (mode == MODE_LOUDNESS_BARK)
        channels = std::min(channels, 2);
    // Curve mode 3 gives the bar display two curves. In the other curve modes stored logger data,
    // if present, decides the number.
    if (mode == MODE_BAR_DIN && GetSetupCurveMode() == 3)
        channels = 2;
    if (mode == MODE_BAR_DIN && GetSetupCurveMode() != 3 && logger && logger->HasStoredData())
        channels = logger->GetLoggerChannelCount();
    if (mode == MODE_FREQ_SWEEP || mode == MODE_LEVEL_SWEEP)
        channels = m_nSweepChannels;
    // The level viewer keeps at least one curve, even without a logger or with one that reports no
    // channels.
    if (mode == MODE_SPL_VIEWER)
        channels = std::max(1, logger ? logger->GetLoggerChannelCount() : 0);
    if (mode == MODE_PLOT_POLAR)
        channels = m_nPolarCurves;
    // Stays -1 outside the impulse modes, so a channel selected earlier does not carry over into a
    // live mode.
    plot.m_selectedIRChannel = -1;
    if (IsIRPlotMode(mode)) {
        channels = m_nIRChannels;
        plot.m_selectedIRChannel = m_nIRSelectedChannel;
    }
    if (mode == MODE_MAN_XY)
        channels = m_nManualCurves;
    // Sources such as the manual curves are not bounded here beforehand; the limit keeps the count
    // within the plot's per-channel arrays.
    plot.m_channelCount = std::max(0, std::min(channels, PLOT_MAX_CHANNELS));
    // Fills the switches and styles up to the array size and not just up to the count, so that
    // none is stale when the count grows. The pens are derived from the styles and therefore
    // updated after the loop.
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
        plot.m_channelOn[i] = m_pSettings->channels.get(i).active;
        plot.m_curveStyles[i] = m_pSettings->channels.get(i).lineStyle;
    }
    plot.UpdateCurvePens();
}

// Rebuilds the plot from the mode and the settings. The steps depend on each other: the mode's
// axis is loaded, defaults and mode rows produce the natural range, the stored zoom goes into the
// view, and then read-outs, channels, overlays and markers follow. Without settings, engine or
// plot nothing happens.
void CSndView::ModeChange() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine || !m_pPlot)
        return;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    const bool ready = !app || app->m_bViewsReady;
    const int saved = engine->m_bDisplayUpdate;
    engine->m_bDisplayUpdate = 0;

    const double fs = EffectiveSampleRate(*engine);
    m_pSettings->sampleRate = fs;
    // Done before the readiness test, so the monitor collects data even while the views are still
    // being set up.
    if (GetViewMode() == MODE_ENERGY_TIME) // the level monitor runs from now on
        engine->m_LevelMonitor.enable = 1;
    if (!m_pSettings->windowTitle.IsEmpty())
        if (CFrameWnd* frame = GetParentFrame())
            if (frame->GetSafeHwnd())
                frame->SetWindowText(m_pSettings->windowTitle);
    if (!ready)
        return;
    m_bRubberBand = 0;
    if (CSndDoc* doc = GetDocument())
        if (m_nView >= 0 && m_nView < CSndDoc::MAX_VIEWS && doc->viewSettings[m_nView] &&
            m_pSettings != doc->viewSettings[m_nView]) // a report thread may be reading the record
            m_pSettings = doc->viewSettings[m_nView];
    // The flag is derived from the second average type: 2 switches the long-term average on, any
    // other value off.
    engine->m_bLongTermAverage = engine->m_nAverageType[1] == 2 ? 1 : 0;

    const int mode = GetViewMode();
    if (mode != m_nLastMode) {
        // The axis of the mode being left is saved before the new mode's axis overwrites the
        // working one; swapped, the user's zoom would be lost. A negative last mode means that no
        // mode was shown yet and there is nothing to save.
        if (m_bInitialised && m_nLastMode >= 0)
            *ModeAxis(m_nLastMode) = CurrentAxis();
        CurrentAxis() = *ModeAxis(mode);
        m_nLastMode = mode;
        m_pPlot->m_bModeChanged = 1;
        // The two further work axes start from the axis just loaded, so they do not keep the range
        // of the previous mode.
        m_pSettings->workAxes[1] = CurrentAxis();
        m_pSettings->workAxes[2] = CurrentAxis();
    }

    // Band labels are spaced by octaves, and bars and level traces are levels: a band display whose
    // axis was never set starts with a logarithmic frequency axis in dB, a level over time in dB.
    if (CurrentAxis().xMin > CurrentAxis().xMax) {
        if (mode == MODE_BAR_DIN)
            CurrentAxis().logX = CurrentAxis().dbY = 1;
        if (mode == MODE_ENERGY_TIME)
            CurrentAxis().dbY = 1;
    }
    ApplyModeDefaults(engine, mode, fs);
    ApplyModeRows(engine, mode, fs);

    CAxisProp& current = CurrentAxis();
    CPlotXYMapping& d = m_pPlot->m_data;
    // A minimum above the maximum marks an axis without a range. It is filled from the mode's
    // range, as on an explicit reset, so this has to follow the mode rows. The scale is taken
    // along because the new limits are in the mapping's unit. The reset request is used up here.
    if (current.xMin > current.xMax || m_bResetXRange == 1) {
        current.xMin = d.m_xMin;
        current.xMax = d.m_xMax;
        current.scale = d.m_xFactor;
        m_bResetXRange = 0;
    }

    CPlotEngine& plot = *m_pPlot;
    plot.m_peakHold = m_pSettings->peakHold;
    // Both decays depend on the refresh period as well as on their setting, so a changed period
    // also requires a new pass through here.
    plot.m_barDecay = CViewSettings::DecayFactor(m_pSettings->barDecay, m_pSettings->refreshMs);
    plot.m_markerDecay = CViewSettings::DecayFactor(m_pSettings->peakDecay, m_pSettings->refreshMs);
    // The view holds the part of the axis that is shown, while m_data keeps the mode's whole
    // range. That separation lets a zoom survive a recalculation of the range.
    plot.m_view.m_yMin = current.yMin;
    plot.m_view.m_yMax = current.yMax;
    plot.m_view.m_xMin = current.xMin;
    plot.m_view.m_xMax = current.xMax;
    plot.m_view.m_xFactor = current.scale;
    plot.m_bandBarMode = m_pSettings->barGraph;
    // The band display draws the bar type's bands in the band plot: the analyser's band meters for
    // octaves and third octaves (bound before each draw), the spectrum's bands for other fractions.
    // While the sone analysis is on its read-out gives the loudness in sone and the A level.
    const bool bands = m_pSettings->barGraph && mode == MODE_BAR_DIN && m_pSettings->bandFraction > 0;
    // The sone read-out needs third-octave bands, hence the test for fraction 3 on top of the band
    // display and the engine's switch.
    const bool loudness = bands && engine->m_bLoudness == 1 && m_pSettings->bandFraction == 3;
    plot.m_loudnessOn = loudness ? 1 : 0;
    plot.m_bandDisplayMode = bands ? m_pSettings->bandFraction : 0;
    for (int i = 0; i < 64; ++i) {
        plot.m_colors.SetColor(PLOT_COLOR_CURVE + i, m_pSettings->channels.get(i).lineStyle.GetColor());
        plot.m_colors.SetColor(PLOT_COLOR_OVERLAY + i, m_pSettings->overlays[i].lineStyle.GetColor());
    }
    // The program's shared styles: entry 2 draws the curves of no channel; entry 3, a pixel wider and
    // solid, is the second shared style, whose colour becomes role 20 (the major grid pen's colour); the
    // unchanged entry 3 makes the grid pen.
    plot.m_defaultStyle = engine->m_LineStyle[2];
    plot.m_defaultStyle.UpdatePen();
    plot.m_secondStyle = engine->m_LineStyle[3];
    plot.m_secondStyle.m_width += 1;
    plot.m_secondStyle.m_penStyle = PS_SOLID;
    plot.m_secondStyle.UpdatePen();
    plot.m_colors.SetColor(20, plot.m_secondStyle.m_color);
    // The pen of the previous pass is released before a new one is made; otherwise each pass would
    // leave a GDI object behind.
    plot.m_majorGridPen.DeleteObject();
    plot.m_majorGridPen.CreatePen(PS_DOT, 2, plot.m_colors.GetColor(20));
    plot.m_gridPen.DeleteObject();
    CLineStyle grid = engine->m_LineStyle[3];
    grid.MakePen(plot.m_gridPen);
    plot.m_curveMode = m_pSettings->mathMode;
    // A different function makes the accumulated measurement meaningless, so it is cleared.
    // Comparing first avoids losing it on passes that change something else.
    if (plot.m_holdMode != m_pSettings->mathFunction) {
        plot.m_holdMode = m_pSettings->mathFunction;
        OnClearMeasurement();
    }
    // Placed after the peak hold, bar and curve mode assignments, since a manual plot resets these
    // inside the call.
    ApplyReadouts(engine, mode);

    // The channel count and styles have to be final before PrepareCurves works with them.
    ApplyChannels(engine, mode);
    plot.PrepareCurves();
    ApplyOverlaySettings(); // the overlay plots of the shown overlays
    *ModeAxis(GetViewMode()) = current;
    // A channel is measured while any view of the document shows it.
    if (CSndDoc* doc = GetDocument()) {
        // The capture thread reads the channel records under the input lock, the work thread (its
        // channel analysers) under the FFT size lock: both are held, in the engine's order.
        EnterCriticalSection(&engine->m_csFFTSize);
        CEngineInputLock lock(*engine);
        for (int i = 0; i < CSoundIn::kChannels; ++i) {
            // Collected over the settings records that have an owner view. If one view shows
            // channel 0 and another channel 1, both stay active; a channel that no such record
            // shows is switched off.
            int active = 0;
            for (CViewSettings* record : doc->viewSettings)
                if (record && record->ownerView)
                    active |= record->channels.get(i).active;
            engine->m_ChannelSettings.get(i).active = active;
        }
        LeaveCriticalSection(&engine->m_csFFTSize);
    }
    m_bRubberBand = 0;
    // The legend is filled after the channels and overlays are settled, because both contribute to
    // the curve count.
    SyncPlotCurveStyles();
    // Switches markers on the overlay plots, so it must run after ApplyOverlaySettings has set
    // them up.
    ApplyMarkers();
    plot.m_spectrogramMode = m_pSettings->spectrogram;
    plot.m_spectrogramColor = engine->m_nSpectrogramColor;
    plot.m_xTitle = GetXAxisLabel(mode);
    plot.m_yTitle = GetYAxisLabel(mode);

    // Block counting starts afresh, since the counts gathered under the previous setup no longer
    // apply.
    m_nLastBlockCount = 0;
    m_nTicksSinceBlock = 0;
    engine->m_bDisplayUpdate = saved;
}

// Rebuilds the plot's legend from the view's curve list, which supplies the style and the name of
// each entry.
void CSndView::SyncPlotCurveStyles() {
    if (!m_pPlot)
        return;
    CPlotLegend& legend = m_pPlot->m_legend;
    // Curves beyond the legend's capacity get no entry.
    const int count = std::min(GetCurveCount(), PLOT_LEGEND_ENTRIES);
    legend.m_count = count;
    for (int i = 0; i < count; ++i) {
        CLineStyle style;
        GetCurveProperties(i, style);
        style.m_label = GetCurveName(i);
        legend.m_entries[i] = style;
        // Set separately after the style, so the entry's name does not depend on what assigning a
        // style copies.
        legend.m_entries[i].m_label = style.m_label;
        legend.m_entries[i].UpdatePen();
    }
    // Unused entries lose their flags, while those in use keep theirs across the rebuild.
    for (int i = count; i < PLOT_LEGEND_ENTRIES; ++i)
        legend.m_entryFlags[i] = 0;
}

// Gives another plot the axes, view, switches and colours of the main plot, so that both draw in
// the same coordinates. A missing plot or the main plot itself is ignored.
void CSndView::CopyPlotSetupTo(CPlotEngine* target) {
    if (!target || !m_pPlot || target == m_pPlot)
        return;
    // The level factor and the point count describe the target's own data, so they are saved
    // before the mapping is copied over them and put back afterwards.
    const double levelFactor = target->m_data.m_logFactor;
    const int points = target->m_data.m_pointCount;
    target->m_data = m_pPlot->m_data;
    target->m_view = m_pPlot->m_view;
    target->m_view.m_pointCount = target->m_data.m_pointCount;
    target->m_data.m_logFactor = levelFactor;
    target->m_data.m_pointCount = points;
    // Combined with OR so that a change still pending in the target is not lost when the main plot
    // has none.
    target->m_bNewData |= m_pPlot->m_bNewData;
    target->m_bModeChanged |= m_pPlot->m_bModeChanged;
    target->m_displayOptions[0] = m_pPlot->m_displayOptions[0];
    target->m_displayOptions[1] = m_pPlot->m_displayOptions[1];
    for (int i = 0; i < 3; ++i)
        target->m_cursorSwitches[i] = m_pPlot->m_cursorSwitches[i];
    target->m_polarMode = m_pPlot->m_polarMode;
    target->m_colors.m_count = m_pPlot->m_colors.m_count;
    for (int i = 0; i < PLOT_COLOR_TABLE_SIZE; ++i)
        target->m_colors.m_entries[i] = m_pPlot->m_colors.m_entries[i];
}

// Picks unit and decimals by size: 0.085 gives 85ms, 2.5 gives 2.50s, 45 gives 45.0s, 250 gives
// 250s and 1800 gives 30m. The limits apply before rounding, so 0.9996 still appears as 1000ms.
CString CSndView::FormatAveragingTime(double t) {
    CString text;
    if (t < 1.0)
        text.Format("%.0fms", t * 1000.0);
    else if (t < 10.0)
        text.Format("%.2fs", t);
    else if (t < 100.0)
        text.Format("%.1fs", t);
    else if (t < 1000.0)
        text.Format("%.0fs", t);
    else
        text.Format("%.0fm", t / 60.0);
    return text;
}

// Describes the current mode in the status bar and does nothing without a bar, an engine or
// settings. In status bar mode 1 the first five panes are left alone; the weighting, time
// weighting and range boxes are updated in either case.
void CSndView::UpdateStatusBar() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!app || !app->HasStatusBar() || !engine || !m_pSettings)
        return;
    const int mode = GetViewMode();
    // A stored response is described by its own rate; other modes use the effective rate that
    // ModeChange left in the settings.
    const double fs = IsIRPlotMode(mode) ? m_dIRSampleRate : m_pSettings->sampleRate;
    if (app->m_nStatusBarMode != 1) {
        CString text;
        text.Format("%.0f", fs);
        app->SetStatusPane(1, text);
        const int first = app->GetFirstFFTSize();
        int index = 0;
        // Counts the doublings from the smallest size to the current one, which is the list index:
        // from 256 to 4096 it is 4. A size between two entries selects the larger. The test on
        // first prevents an endless doubling of 0, and -1 is passed when there is no list.
        for (int size = first; first > 0 && size < engine->fft_size && index < 31; size *= 2)
            ++index;
        app->SelectFFTSizeEntry(first > 0 ? index : -1);
        int n = engine->fft_size;
        const int points = m_pPlot ? m_pPlot->m_data.m_pointCount : 0;
        // The pane shows time samples. Frequency data has two samples per line, so 2048 points
        // stand for 4096; time data has one per point.
        if (mode == MODE_FREQDATA || mode == MODE_PHASEDATA)
            n = 2 * points;
        else if (IsIRTimePlotMode(mode))
            n = points;
        text.Format("%9i", n);
        app->SetStatusPane(2, text);
        // Duration of one block times the number of averages: 4096 samples at 48000 with 10
        // averages take 0.853 s, shown as 853ms.
        const double t = fs > 0 ? n / fs * engine->m_nAverage : 0.0;
        app->SetStatusPane(3, FormatAveragingTime(t));
        app->SetStatusPane(4, FormatAveragingTime(t));
        app->SetStatusPane(5, engine->m_bApplyWindow ? engine->m_FFTWindow[0].getName(engine->m_nWindowType)
                                                     : CString("Wind. OFF"));
    }
    app->SelectWeightingEntry(engine->m_nWeightType);
    // An unknown code keeps 6, the entry after the six in the table.
    int weighting = 6;
    for (int i = 0; i < 6; ++i)
        if (kTimeWeightingCodes[i] == m_pSettings->timeWeighting)
            weighting = i;
    app->SelectTimeWeightingEntry(weighting);
    // The box is emptied before the ranges are added, otherwise its entries would double with each
    // update.
    app->ResetRangeBox();
    if (CSPL_Range_settings* ranges = engine->m_App.m_pRangeSettings) {
        // The range texts are made with the nominal rate, without the conversion factor that the
        // rate pane includes.
        for (int r = 0; r < ranges->m_nRanges; ++r)
            app->AddRangeBoxEntry(ranges->getRangeText(r, engine->m_nSampleRate));
        app->SelectRangeBoxEntry(ranges->m_nCurrentRange);
        ranges->m_dSampleRate = static_cast<double>(engine->m_nSampleRate);
    }
}

// The command argument is not used, which is why SndViewUpdate can pass a null pointer.
void CSndView::OnUpdateSmoothingBox(CCmdUI*) {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!app || !engine)
        return;
    const int entry = SmoothingEntryOf(engine->m_bSmoothing, engine->m_dSmoothingOctaves);
    // Selecting only on a difference leaves the box undisturbed when this runs repeatedly.
    if (app->GetSmoothingEntry() != entry)
        app->SelectSmoothingEntry(entry);
}
