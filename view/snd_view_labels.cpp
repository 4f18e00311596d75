// CSndView: the axis labels of the modes, the x unit of the read-outs, the y autoscale and the remote
// commands the view runs itself.
#include <cmath>

#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/messages.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/ir_plot_mode.h"
#include "view/snd_view.h"

namespace {

// The format must hold exactly one %s, as the text is its sole argument.
CString Fill(const char* format, const CString& text) {
    CString s;
    s.Format(format, text.GetString());
    return s;
}

// The scale is the reciprocal of the target, which makes this a relative test with a 10%
// tolerance: 950 against 1000 gives 0.05 and passes, 850 gives 0.15 and fails.
bool Near(double f, double target, double scale) {
    return std::fabs(f - target) * scale < 0.1;
}

} // namespace

// Starts from the label stored with the current axis and replaces it for modes with a fixed
// meaning; modes not listed keep the stored text. Without settings the label is empty.
CString CSndView::GetYAxisLabel(int mode) const {
    if (!m_pSettings)
        return CString();
    const CAxisProp& current = CurrentAxis();
    CString label = current.labels[1];
    CSoundIn* engine = GetSoundIn();
    switch (mode) {
    case MODE_FFT:
    case MODE_MLS_FRESP:
    case MODE_SPECTROGRAM:
    case MODE_MLS_ERESP:
    case MODE_FREQDATA:
    case MODE_ETCDATA:
    case MODE_SCHROEDERDATA:
        label = "[dB]";
        break;
    case MODE_SCOPE:
    case MODE_SIMPLE_SCOPE:
    case MODE_MLS_IRESP:
    case MODE_TIMEDATA:
    case MODE_STEPDATA:
        label = GetLangString(1000131);
        break;
    case MODE_MLS_PRESP:
    case MODE_FFT_PHASE:
    case MODE_PHASEDATA:
        label = GetLangString(1000130) + " [deg]";
        break;
    case MODE_IMPEDANCE:
        label = GetLangString(1000129) + " [Ohm]";
        break;
    case MODE_XCORR:
        label = GetLangString(1000132);
        // With a single input channel the signal is correlated with itself.
        if (engine && engine->m_nChannels == 1)
            label = "auto-" + label;
        break;
    case MODE_BAR_DIN:
        label = "SPL (Z) [dB]";
        break;
    case MODE_ENERGY_TIME:
        label.Format("LEQ(%s)[dB]", GetWeightingName(engine ? engine->m_nWeightType : 0).GetString());
        break;
    case MODE_LOUDNESS_BARK:
        label = "specific loudness [sone]";
        break;
    case MODE_REVERBDATA_OCT3:
        label = Fill("%s [s]", GetLangString(1000031));
        break;
    case MODE_GDELAYDATA:
        label = Fill("%s [ms]", GetLangString(1000031));
        break;
    case MODE_MAN_XY:
        label = m_manualLabels[1];
        break;
    case MODE_TONE_ANALYZER:
        label = GetLangString(1000026) + " [dB]";
        break;
    default:
        break;
    }
    // Just the bare "[dB]" is dropped when the axis is not in dB; longer labels that contain the
    // unit do not match. The two sweep modes keep it in either case.
    if (label == "[dB]" && !current.dbY && mode != MODE_FREQ_SWEEP && mode != MODE_LEVEL_SWEEP)
        label.Empty();
    if (IsIRPlotMode(mode) && m_nIRBandwidthCount > 0) {
        CString bw;
        bw.Format(" BW :%.1fHz", m_dIRBandwidth);
        label += bw;
    }
    return label;
}

// Tests run from the special modes to the general axis kinds, and the mode's stored label is the
// last resort.
CString CSndView::GetXAxisLabel(int mode) const {
    if (!m_pSettings)
        return CString();
    const CString time = GetLangString(1000031);
    const CString frequency = GetLangString(1000030);
    // The x factor tells how many axis units make one second, so 1000 means ms and 1/60 means
    // minutes. The targets lie far enough apart for one match at most; without a match, as with
    // 1.0, seconds remain.
    auto timeLabel = [&]() {
        const double f = m_pPlot ? m_pPlot->m_data.m_xFactor : 1.0;
        CString format = "%s [s]";
        if (Near(f, 1e6, 1e-6))
            format = "%s [µs]";
        if (Near(f, 1000.0, 1e-3))
            format = "%s [ms]";
        if (Near(f, 1.0 / 60.0, 60.0))
            format = "%s [min]";
        if (Near(f, 1.0 / 3600.0, 3600.0))
            format = "%s [h]";
        if (Near(f, 1.0 / 86400.0, 86400.0))
            format = "%s [d]";
        return Fill(format, time);
    };
    if (mode == MODE_ENERGY_TIME || mode == MODE_SPL_VIEWER || IsIRTimePlotMode(mode))
        return timeLabel();
    const CString own = ModeAxis(mode)->labels[0];
    if (mode == MODE_LEVEL_SWEEP) {
        // Bits 5 to 8 of axisOptions choose the quantity and bits 1 to 4 its unit. A value of 34
        // gives 1 for both: text 1000237 with [V].
        const CString base =
            ((m_pSettings->axisOptions >> 5) & 0xF) == 1 ? GetLangString(1000237) : GetLangString(1000034);
        switch ((m_pSettings->axisOptions >> 1) & 0xF) {
        case 0:
            return Fill("%s [dB]", base);
        case 1:
            return Fill("%s [V]", base);
        case 2:
            return Fill("%s [W]", base);
        default:
            return own;
        }
    }
    if (mode == MODE_LOUDNESS_BARK)
        return "Critical Band Rate (bark)";
    if (mode == MODE_TONE_ANALYZER || IsFrequencyXAxis())
        return Fill("%s [Hz]", frequency);
    if (IsTimeXAxis())
        return timeLabel();
    return own;
}

CString CSndView::GetXUnit(int mode) const {
    if (mode == MODE_LEVEL_SWEEP && m_pSettings) {
        // Reads the same unit bits as GetXAxisLabel, so both must change together.
        switch ((m_pSettings->axisOptions >> 1) & 0xF) {
        case 0:
            return "dB";
        case 1:
            return "V";
        case 2:
            return "W";
        default:
            return CString();
        }
    }
    if (mode == MODE_LOUDNESS_BARK)
        return "bark";
    if (mode == MODE_PLOT_POLAR)
        return "°";
    return "Hz";
}

// Leaves both outputs untouched when there is nothing to scale, so callers must set them
// beforehand. A single curve without data ends the whole calculation.
void CSndView::calcYAutoscale(double* outMin, double* outMax) const {
    if (!m_pSettings || !m_pPlot)
        return;
    double min = 1e38, max = -1e38;
    const CAxisProp& current = CurrentAxis();
    const int curves = GetCurveCount();
    bool any = false;
    for (int c = 0; c < curves; ++c) {
        const int n = GetCurveLength(c);
        if (!GetCurveData(c) || n < 1)
            return;
        // Finds the part of the curve inside the visible x range; this relies on x values that
        // rise with the index. If the range falls between two neighbouring points, first ends up
        // above last and the curve adds nothing.
        int first = 0, last = n - 1;
        for (int i = 0; i < n; ++i)
            if (GetCurveXValue(c, i) >= current.xMin) {
                first = i;
                break;
            }
        for (int i = n - 1; i >= 0; --i)
            if (GetCurveXValue(c, i) <= current.xMax) {
                last = i;
                break;
            }
        for (int i = first; i <= last; ++i) {
            const double v = GetCurveValue(c, i);
            min = std::min(min, v);
            max = std::max(max, v);
            any = true;
        }
    }
    if (!any)
        return;
    const double r = max - min;
    // A flat curve has no span to take a margin from, so zero becomes one of the limits: 5 gives 0
    // to 6, and -5 gives -6 to 0.
    if (r == 0.0) {
        *outMax = max * 1.2 < 0.0 ? 0.0 : max * 1.2;
        *outMin = min * 1.2 <= 0.0 ? min * 1.2 : 0.0;
    } else if (m_pPlot->m_data.m_yLog) {
        *outMax = max * 1.2;
        *outMin = min / 1.2;
    } else {
        *outMax = max + 0.1 * r;
        *outMin = min - 0.1 * r;
    }
}

void CSndView::OnYAutoscale() {
    if (m_pSettings) {
        // The curves as they are now: a reopened input has new display buffers since the last draw.
        BindPlotData();
        CAxisProp& current = CurrentAxis();
        // Preset with the present limits, so an autoscale that finds no data changes nothing.
        double min = current.yMin, max = current.yMax;
        calcYAutoscale(&min, &max);
        current.yMin = min;
        current.yMax = max;
        ModeChange();
    }
    SendMessage(WM_VIEW_COMPLETION, 16, 0);
}

// Converts by the scale of the current axis before setting the range; without settings the values
// pass unchanged.
void CSndView::SetXRangeScaled(double min, double max) {
    const double f = m_pSettings ? CurrentAxis().scale : 1.0;
    RC_setXRange(min * f, max * f);
}
