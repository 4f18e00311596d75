// CSndView: the curve table — the plot's measurement curves, then the shown overlay slots, in one
// index space.
#include <cmath>

#include "common/interpolation.h"
#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/engine_display_lock.h"
#include "view/snd_view.h"

// Translates a curve number into its data, x positions, scale, name and line style, whether it
// belongs to the plot or to an overlay. Most lookups first ask GetOverlaySlot: a slot of 0 or more
// leads to the view settings, and -1 leads to the plot engine after a range check. The numbers
// aren't fixed: a change in the plot's curve count or in an overlay's visibility moves the
// overlays' numbers, so they have to be worked out afresh. Reads of sample values by point or by x
// hold the engine's display lock.
int CSndView::MeasurementCurveCount() const {
    return m_pPlot ? m_pPlot->GetCurveCount() : 0;
}

int CSndView::GetOverlayCount() const {
    if (!m_pSettings)
        return 0;
    int n = 0;
    for (const COverlay_settings& o : m_pSettings->overlays)
        n += o.visible != 0;
    return n;
}

int CSndView::GetCurveCount() const {
    return MeasurementCurveCount() + GetOverlayCount();
}

int CSndView::GetSelectedCurve() const {
    const int k = m_pPlot ? m_pPlot->m_cursorCurve : 0;
    // The stored cursor curve can outlast the curve it named, for example when an overlay is
    // hidden, so a number out of range falls back to curve 0. That is also the result when there
    // are no curves, so 0 doesn't prove that a curve exists.
    return k < 0 || k >= GetCurveCount() ? 0 : k;
}

// Here n counts the visible overlays, not the slots. With slots 0 and 2 visible, n = 1 passes slot
// 0 and drops to 0, skips slot 1 without counting, and returns 2; n = 2 finds nothing and returns
// -1.
int CSndView::GetOverlaySlotByIndex(int n) const {
    if (n < 0 || n >= kOverlays || !m_pSettings)
        return -1;
    for (int slot = 0; slot < kOverlays; ++slot)
        if (m_pSettings->overlays[slot].visible && n-- == 0)
            return slot;
    return -1;
}

int CSndView::GetOverlaySlot(int curve) const {
    const int m = MeasurementCurveCount();
    return curve < m ? -1 : GetOverlaySlotByIndex(curve - m);
}

// The inverse of GetOverlaySlot. With 3 measurement curves and slots 0 and 2 visible, slot 2 has
// one visible slot before it and becomes curve 3 + 1 = 4. A hidden slot has no curve number and
// gives -1.
int CSndView::GetCurveIndexOfOverlay(int slot) const {
    if (!m_pSettings || slot < 0 || slot >= kOverlays || !m_pSettings->overlays[slot].visible)
        return -1;
    int n = 0;
    for (int s = 0; s < slot; ++s)
        n += m_pSettings->overlays[s].visible != 0;
    return MeasurementCurveCount() + n;
}

int CSndView::GetOverlayCurveIndex(int n) const {
    return n + MeasurementCurveCount();
}

// The pointer leads to the live array, not to a copy. Keep the display lock while reading it, as
// GetCurveRawValue does, and take the number of valid points from GetCurveLength.
float* CSndView::GetCurveData(int curve) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].curve.yValues;
    if (curve < 0 || curve >= MeasurementCurveCount())
        return nullptr;
    return m_pPlot->GetCurveData(curve);
}

float* CSndView::GetCurveXData(int curve) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].curve.xValues;
    if (curve < 0 || curve >= MeasurementCurveCount())
        return nullptr;
    return m_pPlot->GetXArray();
}

CPlotEngine* CSndView::GetCurveScale(int curve) const {
    const int slot = GetOverlaySlot(curve);
    return slot >= 0 ? m_pOverlayPlot[slot] : m_pPlot;
}

int CSndView::GetCurveLength(int curve) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].curve.count;
    if (curve >= MeasurementCurveCount())
        return 0;
    // In sweep mode the length of a measurement curve comes from the view's own count of sweep
    // points, not from the plot's point count.
    if (IsSweepMode())
        return m_nSweepPoints;
    return m_pPlot ? m_pPlot->GetPointCount() : 0;
}

double CSndView::GetCurveXValue(int curve, int point) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].curve.x(point);
    const int n = GetCurveLength(curve);
    if (!m_pPlot || point < 0 || point >= n)
        return 0.0;
    return m_pPlot->GetXValue(point);
}

float CSndView::GetCurveRawValue(int curve, int point) const {
    // Taken before the length and the pointer are fetched, so that both belong to the same state
    // of the data as the value read.
    CEngineDisplayLock display(GetSoundIn());
    const int n = GetCurveLength(curve);
    const float* data = GetCurveData(curve);
    if (n < 1 || !data || !GetCurveScale(curve) || point < 0 || point >= n)
        return 0.0f;
    return data[point];
}

// The raw value goes through the scale of the curve's own plot engine, so an overlay is converted
// by its overlay plot and not by the main one. A point out of range enters the conversion as 0, so
// the result needn't be 0.
double CSndView::GetCurveValue(int curve, int point) const {
    CPlotEngine* scale = GetCurveScale(curve);
    if (!scale)
        return 0.0;
    return scale->ScaleValue(GetCurveRawValue(curve, point));
}

float CSndView::GetCurveValueAt(int curve, double x) const {
    // The two weighting numbers stand for computed functions of x, not for entries of the curve
    // table, so they are answered before any lookup or lock.
    if (curve == kCurveAWeighting)
        return static_cast<float>(AWeightingPower(x));
    if (curve == kCurveCWeighting)
        return static_cast<float>(CWeightingPower(x));
    CEngineDisplayLock display(GetSoundIn());
    const int n = GetCurveLength(curve);
    const float* y = GetCurveData(curve);
    if (n < 1 || !y)
        return 0.0f;
    if (n == 1)
        return y[0];
    const int slot = GetOverlaySlot(curve);
    const float* xs = GetCurveXData(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].curve.valueAt(x);
    // A measurement curve with an x array may have uneven steps and is interpolated from that
    // table; the code below relies on one constant step.
    if (xs)
        return InterpolateTable(n, xs, y, static_cast<float>(x), 0);
    const double x0 = m_pPlot->GetXValue(0);
    const double dx = m_pPlot->m_xSpacing * m_pPlot->m_view.m_xFactor;
    // Without a positive step no point lies beyond the first.
    if (x0 > x || !(dx > 0.0))
        return y[0];
    if (m_pPlot->GetXValue(n - 1) < x)
        return y[n - 1];
    // The index of the point at or before x. With x0 = 0, dx = 0.5 and x = 1.2 it is floor(2.4) =
    // 2, and the result lies (1.2 - 1.0) / 0.5 = 0.4 of the way from y[2] to y[3].
    int h = static_cast<int>(std::floor((x - x0) / dx));
    if (h > n - 1)
        h = n - 1;
    if (h < 0)
        h = 0;
    // At the last point next equals h, so the difference is zero and nothing is read past the end.
    const int next = h + 1 < n ? h + 1 : n - 1;
    return static_cast<float>(y[h] + (y[next] - y[h]) * (x - m_pPlot->GetXValue(h)) / dx);
}

CString CSndView::GetCurveName(int curve) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pSettings->overlays[slot].name;
    if (!m_pSettings || !m_pPlot || curve < 0 || curve >= MeasurementCurveCount())
        return CString();
    // A curve that maps to a channel takes that channel's label; otherwise its special mode picks
    // the label among the statistic styles. A curve that fits neither has an empty name.
    const int channel = m_pPlot->GetChannelOfCurve(curve);
    if (channel >= 0 && channel < Cchannel_settings_array::kChannels)
        return m_pSettings->channels.get(channel).lineStyle.m_label;
    const int kind = m_pPlot->GetSpecialCurveMode(curve);
    if (kind >= 0 && kind < CViewSettings::kStatLineStyles)
        return m_pSettings->statLineStyles[kind].m_label;
    return CString();
}

void CSndView::SetCurveName(int curve, const CString& name) {
    if (!m_pSettings || curve < 0)
        return;
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0) {
        m_pSettings->overlays[slot].name = name;
    } else if (m_pPlot && curve < MeasurementCurveCount()) {
        const int channel = m_pPlot->GetChannelOfCurve(curve);
        const int kind = m_pPlot->GetSpecialCurveMode(curve);
        if (channel >= 0 && channel < Cchannel_settings_array::kChannels)
            m_pSettings->channels.get(channel).lineStyle.m_label = name;
        else if (kind >= 0 && kind < CViewSettings::kStatLineStyles)
            m_pSettings->statLineStyles[kind].m_label = name;
        else
            return;
    } else {
        return;
    }
    // The legend holds its own copy of the label, so it is changed along with the settings. Curves
    // beyond its last entry have no label there.
    if (m_pPlot && curve < PLOT_LEGEND_ENTRIES)
        m_pPlot->m_legend.m_entries[curve].m_label = name;
}

void CSndView::GetCurveProperties(int curve, CLineStyle& style) const {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0) {
        style = m_pSettings->overlays[slot].lineStyle;
        style.m_label = m_pSettings->overlays[slot].lineStyle.m_label;
        return;
    }
    if (m_pPlot && curve >= 0 && curve < MeasurementCurveCount())
        m_pPlot->GetCurveStyle(curve, style);
}

void CSndView::SetCurveProperties(int curve, const CLineStyle& style) {
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0) {
        m_pSettings->overlays[slot].lineStyle = style;
        return;
    }
    if (!m_pPlot || !m_pSettings || curve < 0 || curve >= MeasurementCurveCount())
        return;
    // A measurement curve's style is kept in the plot, in the channel settings and in the engine's
    // defaults, and the copies are updated together. Channels from index 2 up have no engine
    // entry.
    m_pPlot->SetCurveStyle(curve, style);
    CSoundIn* engine = GetSoundIn();
    const int channel = m_pPlot->GetChannelOfCurve(curve);
    if (channel >= 0 && channel < Cchannel_settings_array::kChannels) {
        m_pSettings->channels.get(channel).lineStyle = style;
        // The engine keeps default styles for channels 1 and 2 (entries 0 and 1) and for the curves that
        // are no channel (entry 2).
        if (engine && channel < 2)
            engine->m_LineStyle[channel] = style;
    } else if (engine) {
        // DrawReferenceCurve draws with this same entry, so restyling a curve that is no channel
        // restyles the reference curve too.
        engine->m_LineStyle[2] = style;
    }
}

int CSndView::GetCurveChannel(int curve) const {
    return m_pPlot ? m_pPlot->GetChannelOfCurve(curve) : -1;
}

CString CSndView::GetOverlayName(int n) const {
    return GetCurveName(n + MeasurementCurveCount());
}
