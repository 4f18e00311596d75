/*
 * Turns one figure of the value record into the number, text and caption that the base class
 * draws. UpdateValue leads: it fetches the raw figure with GetParamRawValue, converts it by its
 * format group and m_scaleMode, and then lets a second switch replace the result for kinds with a
 * unit of their own. ShowValue comes last and takes the finished value into the statistics. A
 * change of m_kind is noticed through m_prevKind on the next update, which then resets the
 * statistics and the format. The double click only edits the settings that this path reads.
 */
#include "view/measured_param_view.h"

#include <algorithm>
#include <cmath>

#include "common/text_format.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/param_view_setup_dlg.h"

namespace {

// Formats v; results that are not numbers or lie below -200 dB give the dash text.
CString FormatDb(double v) {
    // Written as a negation because NaN fails every comparison and so lands here too, as does
    // minus infinity, the log10 of zero.
    if (!(v >= -200.0))
        return CMeasuredParamView::kDash;
    CString s;
    s.Format("% 3.2fdB", v);
    return s;
}

// A zero, negative or NaN divisor gives 0, so a silent channel or an empty long-term sum yields 0,
// which the dB format shows as dashes.
double SafeRatio(double a, double b) {
    return b > 0.0 ? a / b : 0.0;
}

} // namespace

BEGIN_MESSAGE_MAP(CMeasuredParamView, CParamView)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CMeasuredParamView::CMeasuredParamView() : CParamView(IDD_PARAM_VIEW, nullptr) {}

CMeasuredParamView::~CMeasuredParamView() = default;

CString CMeasuredParamView::GetParamName(int kind) {
    // The index is the kind. The null entries, 20 and 24 to 33, have their names built below and
    // must be caught before the table is read.
    static const char* const kNames[kKinds] = {"THD",
                                               "THD %",
                                               "THD+N",
                                               "THD+N %",
                                               "Inband level",
                                               "Peak Level FFT",
                                               "Peak Level",
                                               "Peak Peak long term",
                                               "RMS",
                                               "RMS long term",
                                               "Crest",
                                               "Crest long term",
                                               "Channel Seperation",
                                               "Peak position",
                                               "M1-M2",
                                               "Delay",
                                               "Delay (meter)",
                                               "LEQ",
                                               "LEQ min",
                                               "LEQ max",
                                               nullptr,
                                               "LEQ short",
                                               "LEQ long",
                                               "C peak",
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               nullptr,
                                               "Watt",
                                               "SPL",
                                               "SPL Z",
                                               "5s Taktmaximalpegel",
                                               "Phase diff.",
                                               "SPL A Fast",
                                               "SPL A Slow",
                                               "SPL A Fast Max",
                                               "TX remote buffer level"};
    if (kind < 0 || kind >= kKinds)
        return CString();
    if (kind == 20)
        return GetLangString(1000031);
    if (kind >= 24 && kind <= 33) {
        CString s;
        // Kind 24 becomes "THD K1" and kind 33 "THD K10".
        s.Format("THD K%i", kind - 23);
        return s;
    }
    return kNames[kind];
}

// The group picks the conversion in UpdateValue. Kinds in GROUP_NONE pass its first switch
// untouched and are finished in the second one. A valid kind not listed here counts as a level,
// the harmonics 24 to 33 among them.
int CMeasuredParamView::GetParamGroup(int kind) {
    switch (kind) {
    case 34:
        return GROUP_POWER;
    case 13:
    case 15:
    case 16:
    case 20:
        return GROUP_TIME;
    case 1:
    case 3:
        return GROUP_PERCENT;
    case 7:
    case 42:
        return GROUP_PLAIN;
    case 38:
        return GROUP_ANGLE;
    case 14:
    case 17:
    case 18:
    case 19:
    case 21:
    case 22:
    case 23:
        return GROUP_NONE;
    default:
        return kind >= 0 && kind < kKinds ? GROUP_LEVEL : GROUP_NONE_KIND;
    }
}

// Level kinds are returned as linear amplitudes or ratios, since UpdateValue takes the logarithm
// itself.
double CMeasuredParamView::GetParamRawValue(int kind, int channel, const CLiveValueRecord* r) {
    if (!r)
        return 0.0;
    if (channel < 0 || channel >= CValueRecord::kChannels)
        channel = 0;
    const CChannelValues& c = r->ch[channel];
    switch (kind) {
    case 0:
    case 1:
        return c.thd;
    case 2:
    case 3:
        return c.thdN;
    case 4:
        // The record holds this level in dB. It is made linear again, -20 dB giving 0.1, so that
        // dB, percent and linear display all start from the same form.
        return std::pow(10.0, c.inband / 20.0);
    case 5:
        return std::pow(10.0, c.peakLevel / 20.0);
    case 6:
        return std::fabs(c.peak);
    case 7:
        return std::max(0.0, c.longMax - c.longMin);
    case 8:
        return c.rms;
    case 9:
        // Root of the mean square: a sum of 8 over 2 samples gives 2. The lower bound keeps a
        // negative sum away from the square root.
        return std::sqrt(std::max(0.0, SafeRatio(c.longSumSquares, r->longTermSamples)));
    case 10:
        // Crest factor from the larger of the two half-wave peaks; a sine gives about 1.414, shown
        // as 3.01 dB.
        return SafeRatio(std::max(std::fabs(c.blockMax), std::fabs(c.blockMin)), c.rms);
    case 11: {
        const double rms = std::sqrt(std::max(0.0, SafeRatio(c.longSumSquares, r->longTermSamples)));
        return SafeRatio(std::max(std::fabs(c.longMax), std::fabs(c.longMin)), rms);
    }
    case 12:
        // Compares channels 0 and 1 whatever channel is selected. Levels of 0 and -60 dB give the
        // ratio 1000, shown as 60 dB; the absolute value makes the order of the two irrelevant.
        return std::pow(10.0, std::fabs(r->ch[0].inband - r->ch[1].inband) / 20.0);
    case 13:
        return c.peakPosition;
    case 14:
        // Markers are read for channels 0 and 1 only; the others give 0.
        return channel < 2 ? r->marker1[channel] - r->marker2[channel] : 0.0;
    case 15:
        return r->delay;
    case 16:
        // A delay of 0.01 gives 3.33, which UpdateValue prints as "3.33m".
        return r->delay * 333.0;
    case 17:
        return c.leq;
    case 18:
        return c.leqMin;
    case 19:
        return c.leqMax;
    case 20:
        return r->measurementTime;
    case 21:
        return c.leqShort;
    case 22:
        return c.leqLong;
    case 23:
        return c.cPeak;
    case 34:
        // Power in the load: an RMS of 2 across a resistance of 4 gives 1. Without a positive
        // resistance the result is 0.
        return SafeRatio(c.rms * c.rms, r->loadResistance);
    case 35:
        return c.spl;
    case 36:
        return c.splZ;
    case 37:
        return c.max5s;
    case 38:
        // Wraps the low side: -190 becomes 170, while -180 stays.
        return r->phaseDiff < -180.0 ? r->phaseDiff + 360.0 : r->phaseDiff;
    case 39:
        return c.splAFast;
    case 40:
        return c.splASlow;
    case 41:
        return c.splAFastMax;
    case 42:
        return r->remoteBufferLevel;
    default:
        if (kind >= 24 && kind <= 33)
            return r->spectrum[kind - 24];
        return 0.0;
    }
}

// UpdateValue calls this when the kind changes, so a scale mode chosen in the set-up holds for as
// long as the kind stays the same.
void CMeasuredParamView::ApplyGroupFormat() {
    m_dBFactor = 20.0;
    m_scale = 1.0;
    switch (GetParamGroup(m_kind)) {
    case GROUP_LEVEL:
    case GROUP_NONE:
        m_scaleMode = 2;
        break;
    case GROUP_POWER:
        m_scaleMode = 2;
        // A power is already a square, so its factor is 10: 100 W gives 20 dB.
        m_dBFactor = 10.0;
        break;
    case GROUP_PERCENT:
        m_scaleMode = 1;
        m_scale = 100.0;
        break;
    case GROUP_TIME:
    case GROUP_PLAIN:
    case GROUP_ANGLE:
        m_scaleMode = 0;
        break;
    default:
        break;
    }
}

void CMeasuredParamView::UpdateValue() {
    m_value = 0.0; // 1
    m_text = kShowValue;
    // Extremes of the former quantity mean nothing for the new one. m_prevKind starts at -1, so
    // the first update of a valid kind comes through here as well.
    if (m_kind != m_prevKind) { // 2
        ResetStatistics();
        m_prevKind = m_kind;
        ApplyGroupFormat();
    }
    m_title = GetParamName(m_kind); // 3
    m_text = kDash;
    // Assumed valid until a branch finds a figure without a logarithm; ShowValue then keeps that
    // figure out of the statistics.
    m_valueValid = 1;
    const int group = GetParamGroup(m_kind); // 4
    if (group != GROUP_NONE_KIND) {
        // Without a record the raw value is 0, which the dB format shows as dashes.
        m_value = GetParamRawValue(m_kind, m_channel, m_source);
        const CString suffix = m_kind == 34 ? "W" : "";
        switch (group) {
        case GROUP_LEVEL:
        case GROUP_POWER:
            if (m_scaleMode == 2) {
                if (m_value <= 0.0) {
                    m_valueValid = 0;
                    m_text = kDash;
                } else {
                    // An amplitude of 0.01 gives -40 dB. FormatDb can still answer with dashes
                    // below -200 dB, so the suffix is added only to a real figure.
                    m_value = m_dBFactor * std::log10(m_value);
                    m_text = FormatDb(m_value);
                    if (m_text != kDash)
                        m_text += suffix;
                }
            } else if (m_scaleMode == 0) {
                m_value *= m_scale;
                if (m_kind == 34)
                    m_text = FormatEngineering(m_value, 4, "W");
                else
                    m_text.Format("%3.4f", m_value);
            } else if (m_scaleMode == 1) {
                // m_scale is 1 for these groups, so 0.05 reads 5.0000%.
                m_value *= m_scale * 100.0;
                m_text.Format("%3.4f%%", m_value);
                // The harmonics relative to the fundamental (the text keeps the undivided figure).
                if (m_kind >= 24 && m_kind <= 33) {
                    // With a harmonic of 0.01 and a fundamental of 0.5 the text reads 1.0000%,
                    // while m_value, which drives bar and statistics, becomes 2.
                    const double fundamental = GetParamRawValue(5, m_channel, m_source);
                    if (fundamental > 0.0)
                        m_value /= fundamental;
                }
            }
            break;
        case GROUP_TIME:
            m_text = FormatDuration(m_value);
            break;
        case GROUP_PERCENT:
            // ApplyGroupFormat has set m_scale to 100 here, so a raw 0.002 reads 0.2000%.
            m_value *= m_scale;
            m_text.Format("%3.4f%%", m_value);
            break;
        case GROUP_PLAIN:
            m_value *= m_scale;
            m_text.Format("%3.4f", m_value);
            break;
        case GROUP_ANGLE:
            m_value *= m_scale;
            m_text.Format("%3.1f\xC2\xB0", m_value);
            break;
        default:
            break;
        }
    }
    // 5. The kinds of their own.
    auto energyDb = [this](double e) {
        if (e <= 0.0) {
            m_valueValid = 0;
            m_text = kDash;
            return;
        }
        m_value = 10.0 * std::log10(e);
        m_text = FormatDb(m_value);
    };
    // Runs after the group switch, so kinds 13 and 16 replace the duration text they were just
    // given.
    switch (m_kind) {
    case 13:
        m_text.Format("% 5.2f", m_value);
        break;
    case 14:
        m_text = FormatDb(m_value);
        break;
    case 16:
        m_text.Format("%2.2fm", m_value);
        break;
    case 17:
        m_value = 10.0 * std::log10(m_value);
        m_text = FormatDb(m_value);
        // Mode 2 has the base class draw the extremes without tracking them, so the LEQ limits of
        // the record set below are not overwritten by ShowValue.
        m_minMode = m_maxMode = 2;
        if (m_source) {
            // Falls back to channel 0 as GetParamRawValue does, so value and extremes belong to
            // one channel.
            const CChannelValues& c =
                m_source->ch[m_channel >= 0 && m_channel < CValueRecord::kChannels ? m_channel : 0];
            m_statMin = 10.0 * std::log10(c.leqMin);
            m_statMax = 10.0 * std::log10(c.leqMax);
        }
        break;
    case 18:
    case 19:
        m_value = 10.0 * std::log10(m_value);
        m_text = FormatDb(m_value);
        break;
    case 20:
        // A running time has no useful extremes, so neither is drawn.
        m_minMode = m_maxMode = 0;
        break;
    case 21:
    case 22:
        energyDb(m_value);
        break;
    case 23:
        if (m_value <= 0.0) {
            m_valueValid = 0;
            m_text = kDash;
        } else {
            m_value = 20.0 * std::log10(m_value);
            m_text = FormatDb(m_value);
        }
        break;
    default:
        break;
    }
    // 6. The caption.
    m_title.Format("%i:%s", m_channel + 1, static_cast<const char*>(GetParamName(m_kind)));
    // The caption counts channels from 1, as in "1:THD+N", and is set only when it differs, which
    // spares the title bar a redraw on each update.
    if (GetSafeHwnd()) {
        CString caption;
        GetWindowText(caption);
        if (caption != m_title)
            SetWindowText(m_title);
    }
    // Must stay last: it judges the finished value, text and validity.
    ShowValue();
}

void CMeasuredParamView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CParamViewSetupDlg dlg;
    // Added in order of kind, so that a position in the dialog's list equals the kind.
    for (int k = 0; k < kKinds; ++k)
        dlg.m_names.push_back(GetParamName(k));
    const CSoundIn* engine = GetSoundIn();
    dlg.m_channels = engine ? std::clamp(engine->m_nChannels, 1, CValueRecord::kChannels) : 1;
    dlg.m_kind = m_kind;
    dlg.m_channel = m_channel;
    dlg.m_barMin = m_barMin;
    dlg.m_barMax = m_barMax;
    dlg.m_barThr = m_barThr;
    dlg.m_barEnable = m_barEnable;
    dlg.m_barOrientation = m_barOrientation;
    dlg.m_textEnable = m_textEnable;
    dlg.m_textOrientation = m_textOrientation;
    dlg.m_scaleMode = m_scaleMode;
    // The sign of m_fontSizeFixed carries the automatic flag: -24 means automatic size with 24
    // remembered, because painting applies a fixed size only above zero.
    dlg.m_fontSize = std::abs(m_fontSizeFixed);
    dlg.m_autoSize = m_fontSizeFixed < 0 ? 1 : 0;
    dlg.m_colorFont = m_colorFont;
    dlg.m_colorBackground = m_colorBackground;
    dlg.m_label = m_label;
    if (dlg.DoModal() == IDOK) {
        // A negative kind or channel from the dialog leaves the present one in place.
        if (dlg.m_kind >= 0)
            m_kind = dlg.m_kind;
        if (dlg.m_channel >= 0)
            m_channel = dlg.m_channel;
        m_barMin = dlg.m_barMin;
        m_barMax = dlg.m_barMax;
        m_barThr = dlg.m_barThr;
        m_barEnable = dlg.m_barEnable;
        m_barOrientation = dlg.m_barOrientation;
        m_textEnable = dlg.m_textEnable;
        m_textOrientation = dlg.m_textOrientation;
        m_scaleMode = dlg.m_scaleMode;
        m_fontSizeFixed = dlg.m_autoSize ? -dlg.m_fontSize : dlg.m_fontSize;
        m_colorFont = dlg.m_colorFont;
        m_colorBackground = dlg.m_colorBackground;
        m_label = dlg.m_label;
    }
    CParamView::OnLButtonDblClk(nFlags, point);
}
