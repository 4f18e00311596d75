// CSndView: the overlay model — the 64 overlay slots of the view settings, the view's overlay plots,
// the arithmetic that turns curves into an overlay, the overlay text files, limit overlays and the two
// drawing passes.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/curve_operations.h"
#include "common/interpolation.h"
#include "common/number_files.h"
#include "dialogs/overlay_exists_dlg.h"
#include "dsp/float_array_stats.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/main_window.h"
#include "platform/framework/menu.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "plot/styles/named_colors.h"
#include "production/production_test_settings.h"
#include "settings/report_curve_record.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// Size of the two float buffers a text file is read into, and so the largest number of points a
// load takes in.
constexpr int kMaxOverlayFilePoints = 1000000;
// Serves as threshold and target at once: a file with fewer points than this is brought up to
// exactly this many when resampling is asked for.
constexpr int kResamplePoints = 512;

// Precondition for each array indexed by slot here: settings record, dynamic record, plot and
// average counter share the range 0 to kOverlays - 1.
bool ValidSlot(int slot) {
    return slot >= 0 && slot < CSndView::kOverlays;
}

bool HoldsPoints(const COverlay_settings& o) {
    return o.curve.yValues != nullptr && o.curve.count > 0;
}

// The record's y-display conversion into the plot.
void ApplyScales(const COverlay_settings& o, CPlotEngine& plot) {
    // Linear factor, dB factor and offset. StoreOverlay falls back to 1, 20 and 0 when it is given
    // no scale record.
    plot.m_data.m_yFactor = o.plotScale1;
    plot.m_data.m_logFactor = o.plotScale2;
    plot.m_data.m_yOffset = o.plotScale3;
}

// The record's points as the plot's only curve.
void HandDataToPlot(const COverlay_settings& o, CPlotEngine& plot) {
    // The plot only borrows the record's arrays. After the curve's buffers are released or
    // replaced, call this again or delete the plot first, or the plot keeps pointers to freed
    // memory.
    plot.m_yData = nullptr;
    plot.m_channelCount = 1;
    plot.m_channelOn[0] = 1;
    for (int c = 1; c < PLOT_MAX_CHANNELS; ++c)
        plot.m_channelOn[c] = 0;
    plot.m_channelData[0] = o.curve.yValues;
    plot.m_xArray = o.curve.xValues;
    // A record without y values is handed over as zero points, whatever its count says, so the
    // plot has nothing to read through the null pointer.
    plot.m_data.m_pointCount = o.curve.yValues ? o.curve.count : 0;
    plot.m_view.m_pointCount = plot.m_data.m_pointCount;
    plot.m_xSpacing = o.curve.step;
}

// The plot holds a copy of the line style, labelled with the record's name. A later change of
// name, width or colour in the record reaches the plot only when this runs again.
void RebuildPen(const COverlay_settings& o, CPlotEngine& plot) {
    plot.m_curveStyles[0] = o.lineStyle;
    plot.m_curveStyles[0].m_label = o.name;
    plot.UpdateCurvePens();
}

// The main plot's display value as a raw value.
double DisplayToRaw(const CPlotEngine& plot, double c) {
    const CPlotXYMapping& d = plot.m_data;
    // Logarithmic display: with offset 0 and factor 20, a shown 40 dB gives 10^(40/20) = 100. The
    // linear case below undoes value * factor + offset: factor 2 and offset 1 turn a shown 5 into
    // 2. A zero factor has no inverse and yields 0.
    if (d.m_valueLogMode == 1)
        return std::pow(10.0, (c - d.m_logOffset) / d.m_logFactor);
    return d.m_yFactor != 0.0 ? (c - d.m_yOffset) / d.m_yFactor : 0.0;
}

CString FirstUpper(CString text) {
    if (!text.IsEmpty() && text[0] >= 'a' && text[0] <= 'z')
        text.SetAt(0, static_cast<char>(text[0] - 'a' + 'A'));
    return text;
}

} // namespace

// Returns a new plot that the caller owns; the slots delete theirs by hand. The colour table is
// copied from the main plot so that colour indices mean the same colour in both; without a main
// plot the new plot keeps its own defaults.
CPlotEngine* CSndView::CreateOverlayPlot() {
    auto* plot = new CPlotEngine();
    if (m_pPlot) {
        plot->m_colors.m_count = m_pPlot->m_colors.m_count;
        for (int i = 0; i < PLOT_COLOR_TABLE_SIZE; ++i)
            plot->m_colors.m_entries[i] = m_pPlot->m_colors.m_entries[i];
    }
    return plot;
}

// Brings a slot's plot back in line with its record, creating the plot if needed: scales first,
// then the dynamic shift, then data, pen and PrepareCurves. The record itself is not changed.
void CSndView::UpdateOverlayPlot(int slot) {
    if (!ValidSlot(slot) || !m_pSettings)
        return;
    COverlay_settings& o = m_pSettings->overlays[slot];
    if (!m_pOverlayPlot[slot])
        m_pOverlayPlot[slot] = CreateOverlayPlot();
    CPlotEngine& plot = *m_pOverlayPlot[slot];
    ApplyScales(o, plot);
    // Reset on each call, so that a slot whose dynamic mode has been switched off does not keep
    // the last level as its offset.
    plot.m_data.m_logOffset = 0.0;
    const DynamicOverlay& dyn = m_pSettings->dynamicOverlays[slot];
    if (dyn.enabled && dyn.channel >= 0 && m_pPlot) {
        // A dynamic overlay is shifted by the main plot's level at one frequency of one channel.
        // The level goes in twice, as dB offset for the logarithmic display and as factor for the
        // linear one: 20 dB gives offset 20 and factor 10. The factor replaces the one ApplyScales
        // has just set.
        const double level = m_pPlot->GetScaledY(static_cast<float>(dyn.frequency), dyn.channel);
        plot.m_data.m_logOffset = level;
        plot.m_data.m_yFactor = std::pow(10.0, level / 20.0);
    }
    HandDataToPlot(o, plot);
    RebuildPen(o, plot);
    plot.PrepareCurves();
}

int CSndView::AskOverlayExists(int slot) {
    COverlayExistsDlg dlg(this);
    dlg.m_nSlot = slot;
    dlg.m_nChoice = 0;
    if (dlg.DoModal() != IDOK)
        return -1;
    // Cancel is -1; a choice outside 0 to 3 counts as 0. SetAsOverlay reads 0 as replace, 1 as
    // add, 2 as subtract and 3 as average.
    return dlg.m_nChoice >= 0 && dlg.m_nChoice <= 3 ? dlg.m_nChoice : 0;
}

// Computes curve a, optionally combined with curve b or a constant, and writes the result into the
// slot. Without an operation and with points already in the slot the user chooses how old and new
// are merged; with an operation the old points are replaced without a question.
void CSndView::SetAsOverlay(int slot, int curveA, int curveB, int operation, int useConstant,
                            double constant) {
    if (!ValidSlot(slot) || !m_pSettings || !m_pPlot) // 1
        return;
    const int curves = GetCurveCount();
    if (curveA < 0 || curveA >= curves)
        return;
    CPlotEngine* source = GetCurveScale(curveA);
    if (!source)
        return;
    COverlay_settings& o = m_pSettings->overlays[slot];
    const int n = std::max(GetCurveLength(curveA), 0); // 2
    // The weighting curves are functions of frequency, so they count as curve b only on a
    // frequency axis. Any other b outside the curve range contributes 0.
    const bool weighting = IsFrequencyXAxis() && (curveB == kCurveAWeighting || curveB == kCurveCWeighting);
    const bool takeB = (curveB >= 0 && curveB < curves) || weighting;
    int mode = 0; // 3
    if (HoldsPoints(o) && operation == CURVE_OP_NONE) {
        mode = AskOverlayExists(slot);
        if (mode < 0)
            return;
    }
    // x in the data units of the curve's plot: the main plot's x values carry its x unit factor.
    const bool fromMain = GetOverlaySlot(curveA) < 0;
    // Guards the divisions below: an x factor of 0 is treated as 1.
    const double mainFactor = m_pPlot->m_view.m_xFactor != 0.0 ? m_pPlot->m_view.m_xFactor : 1.0;
    const double sourceFactor = fromMain ? mainFactor : 1.0;
    // Takes x in data units. Curves of the main plot are looked up by displayed x, so x is
    // multiplied by the unit factor first: with factor 0.001, 1000 becomes 1. Overlays and
    // weighting curves take x as it is.
    auto valueAt = [&](int curve, double x) -> double {
        if (curve == kCurveAWeighting || curve == kCurveCWeighting || GetOverlaySlot(curve) >= 0)
            return GetCurveValueAt(curve, x);
        return GetCurveValueAt(curve, x * mainFactor);
    };
    // The constant arrives as the user reads it on the display, while the curves are combined as
    // raw values, so it is converted once here.
    const double c = DisplayToRaw(*m_pPlot, constant); // 6
    auto combine = [&](double k, double m) {
        // The constant takes the place of curve b. With no operation it takes the place of the
        // result too, which makes the overlay a horizontal line at that value.
        if (useConstant)
            m = c;
        if (operation == CURVE_OP_NONE && useConstant)
            return c;
        return ApplyScalarCurveOperation(static_cast<unsigned>(operation), k, m);
    };
    // Everything is computed before the slot changes: curve a or b may be this very overlay.
    std::vector<float> xs, ys;
    if (mode == 0) { // 7
        xs.resize(static_cast<size_t>(n));
        ys.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Strips the main plot's unit factor, so that the stored x stays valid if the display
            // unit changes: 1 at factor 0.001 is stored as 1000.
            const double x = GetCurveXValue(curveA, i) / sourceFactor;
            double k, m;
            // One curve on both sides is read by index, which gives its exact points without a
            // lookup by x.
            if (curveA == curveB) {
                k = m = GetCurveRawValue(curveA, i);
            } else {
                k = valueAt(curveA, x);
                m = takeB ? valueAt(curveB, x) : 0.0;
            }
            xs[static_cast<size_t>(i)] = static_cast<float>(x);
            ys[static_cast<size_t>(i)] = static_cast<float>(combine(k, m));
        }
    } else { // 8: over the slot's own points; beyond curve a's count the slot's x values stay
        const int q = o.curve.count;
        xs.resize(static_cast<size_t>(q));
        ys.resize(static_cast<size_t>(q));
        // How many curves the slot's values already average. An unset counter is taken as 1,
        // because the slot does hold one curve.
        const int count = m_nOverlayAverage[slot] > 0 ? m_nOverlayAverage[slot] : 1;
        for (int i = 0; i < q; ++i) {
            const double x = i < n ? GetCurveXValue(curveA, i) / sourceFactor : o.curve.x(i);
            const double k = valueAt(curveA, x);
            const double m = takeB ? valueAt(curveB, x) : 0.0;
            const double added = combine(k, m);
            // The slot's old value is looked up at the new x, since the x values of curve a need
            // not match those stored in the slot.
            const double r = o.curve.valueAt(x);
            double result;
            // The last case is a running mean in which the old value weighs as many curves as it
            // holds: old 10 from 3 curves and new 14 give (14 + 10 * 3) / 4 = 11.
            if (mode == 1)
                result = r + added;
            else if (mode == 2)
                result = r - added;
            else
                result = (added + r * count) / (count + 1);
            xs[static_cast<size_t>(i)] = static_cast<float>(x);
            ys[static_cast<size_t>(i)] = static_cast<float>(result);
        }
    }
    // 5: the source plot's display conversion, taken before the slot's plot may be replaced.
    const double scale = source->m_data.m_yFactor, dbFactor = source->m_data.m_logFactor;
    const double offset = source->m_data.m_yOffset;
    const double xFactor = source->m_view.m_xFactor, xOffset = source->m_data.m_xOffset;
    if (mode == 0) { // 4
        o.visible = 0;
        // The plot goes before the curve is released, because it points into the curve's arrays.
        // When curve a is this slot, source is the plot deleted here and must not be used from
        // this point on.
        delete m_pOverlayPlot[slot];
        m_pOverlayPlot[slot] = CreateOverlayPlot();
        o.curve.release();
        o.curve.ownsData = 1;
        o.curve.count = n;
        o.curve.step = m_pPlot->m_xSpacing;
        m_nOverlayAverage[slot] = 1;
    } else if (mode == 3) {
        ++m_nOverlayAverage[slot];
        // An average contains at least two curves. A counter of 0 would only reach 1 by the
        // increment, although the mean above weighted the old values as one curve.
        if (m_nOverlayAverage[slot] < 2)
            m_nOverlayAverage[slot] = 2;
    } else {
        m_nOverlayAverage[slot] = 1;
    }
    if (!m_pOverlayPlot[slot])
        m_pOverlayPlot[slot] = CreateOverlayPlot();
    const int points = static_cast<int>(ys.size());
    // When merging, the existing buffers are reused; they fit because the result has exactly the
    // slot's old count. The x buffer may be missing, as StoreOverlay accepts a curve without x
    // values, and is then allocated here. At least one element is allocated, so an empty curve
    // still has valid pointers.
    if (!o.curve.yValues || mode == 0) {
        delete[] o.curve.yValues;
        o.curve.yValues = new float[static_cast<size_t>(std::max(points, 1))]();
    }
    if (!o.curve.xValues || mode == 0) {
        delete[] o.curve.xValues;
        o.curve.xValues = new float[static_cast<size_t>(std::max(points, 1))]();
    }
    std::copy(ys.begin(), ys.end(), o.curve.yValues);
    std::copy(xs.begin(), xs.end(), o.curve.xValues);
    o.curve.count = points;
    CPlotEngine& plot = *m_pOverlayPlot[slot];
    // The domain the points belong to. The drawing passes skip the overlay while the view shows
    // the other one.
    o.viewMode = IsFrequencyXAxis();
    // The conversion is kept in the record as well as in the plot, since UpdateOverlayPlot
    // restores it from the record before each drawing.
    o.plotScale1 = scale;
    o.plotScale2 = dbFactor;
    o.plotScale3 = offset;
    ApplyScales(o, plot);
    plot.m_view.m_xFactor = xFactor;
    plot.m_data.m_xOffset = xOffset;
    HandDataToPlot(o, plot);
    RebuildPen(o, plot);
    plot.PrepareCurves(); // 9
    o.visible = 1;
    SyncPlotCurveStyles();
    // The menu lists slots by name and grows with the highest filled slot, so it has to follow the
    // new contents.
    BuildOverlayMenu();
}

// Replaces a slot by copies of the caller's arrays, which stay the caller's. x may be null; the
// curve then has no x array and a step of 0. Null y, a count below 1 or a bad slot leaves
// everything as it was.
void CSndView::StoreOverlay(int slot, int count, const float* x, const float* y, int redraw,
                            const CReportCurveRecord* scale) {
    if (!ValidSlot(slot) || !m_pSettings || !y || count < 1)
        return;
    // Updates are resumed at the end only if they were running on entry, so a caller that
    // suspended them itself keeps them suspended.
    const bool wasSuspended = AreUpdatesSuspended() != FALSE;
    SuspendUpdates();
    COverlay_settings& o = m_pSettings->overlays[slot];
    delete m_pOverlayPlot[slot];
    m_pOverlayPlot[slot] = CreateOverlayPlot();
    o.visible = 1;
    // Both copies are complete before the old curve is released, so x and y may point into this
    // very slot.
    std::unique_ptr<float[]> ys(new float[static_cast<size_t>(count)]);
    std::copy(y, y + count, ys.get());
    std::unique_ptr<float[]> xs;
    if (x) {
        xs.reset(new float[static_cast<size_t>(count)]);
        std::copy(x, x + count, xs.get());
    }
    o.curve.release();
    o.curve.ownsData = 1;
    o.curve.yValues = ys.release();
    o.curve.xValues = xs.release();
    o.curve.count = count;
    o.curve.step = 0.0;
    m_nOverlayAverage[slot] = 1;
    CPlotEngine& plot = *m_pOverlayPlot[slot];
    RebuildPen(o, plot);
    o.viewMode = IsFrequencyXAxis();
    o.plotScale1 = scale ? scale->scale : 1.0;
    o.plotScale2 = scale ? scale->dbFactor : 20.0;
    o.plotScale3 = scale ? scale->offset : 0.0;
    ApplyScales(o, plot);
    HandDataToPlot(o, plot);
    // Without redraw the plot is left unprepared; the next drawing pass prepares it through
    // UpdateOverlayPlot.
    if (redraw) {
        plot.PrepareCurves();
        SyncPlotCurveStyles();
    }
    if (!wasSuspended)
        ResumeUpdates();
}

// Returns the number of points stored, or -1 with the slot untouched. Format 0 reads y as dB, 1 as
// percent, and other values take y as raw numbers.
int CSndView::LoadOverlayTextFile(const CString& path, int slot, int format, int resample) {
    if (!ValidSlot(slot))
        return -1;
    std::vector<float> xs(kMaxOverlayFilePoints), ys(kMaxOverlayFilePoints);
    int n = ReadFloatXY(path, xs.data(), ys.data(), kMaxOverlayFilePoints); // 1
    if (n < 1)
        return -1;
    // A pair that is not two finite numbers counts as a line that does not parse.
    int kept = 0;
    // Compacts in place; kept never runs ahead of i, so no pair is overwritten before it has been
    // looked at.
    for (int i = 0; i < n; ++i)
        if (std::isfinite(xs[static_cast<size_t>(i)]) && std::isfinite(ys[static_cast<size_t>(i)])) {
            xs[static_cast<size_t>(kept)] = xs[static_cast<size_t>(i)];
            ys[static_cast<size_t>(kept)] = ys[static_cast<size_t>(i)];
            ++kept;
        }
    n = kept;
    if (n < 1)
        return -1;
    CString message;
    if (!IsMonotonicFloatArray(xs.data(), n, 0)) { // 2
        message.Format(GetLangString(1000395), GetLangString(1000030).GetString());
        AfxMessageBox(message);
        return -1;
    }
    // Zeros are lifted only when no resampling is asked for. With resampling a leading zero is
    // refused by the next check, because the geometric grid divides by the first x.
    if (resample == 0 && xs[0] == 0.0f) { // 3
        // Every leading zero moves, and no further than the first positive x, so the x values still
        // do not decrease.
        int zeros = 0;
        while (zeros < n && xs[static_cast<size_t>(zeros)] == 0.0f)
            ++zeros;
        const float lift = zeros < n ? std::min(1e-9f, xs[static_cast<size_t>(zeros)]) : 1e-9f;
        std::fill(xs.begin(), xs.begin() + zeros, lift);
    }
    if (!(xs[0] > 0.0f)) { // 4
        message.Format(GetLangString(1000394), GetLangString(1000030).GetString());
        AfxMessageBox(message);
        return -1;
    }
    // The grid is geometric, evenly spaced on a logarithmic axis. From 20 to 20480 the ratio is
    // 1024^(1/512), about 1.0136, and the 512th point lies near 20205, one step before the last x.
    // Interpolation runs before the unit conversion below, so dB files are interpolated in dB.
    if (resample > 0 && n < kResamplePoints) { // 5
        std::vector<float> rx(kResamplePoints), ry(kResamplePoints);
        const double first = xs[0], last = xs[static_cast<size_t>(n - 1)];
        const double r = std::pow(last / first, 1.0 / kResamplePoints);
        for (int k = 0; k < kResamplePoints; ++k) {
            rx[static_cast<size_t>(k)] = static_cast<float>(first * std::pow(r, k));
            ry[static_cast<size_t>(k)] =
                InterpolateTable(n, xs.data(), ys.data(), rx[static_cast<size_t>(k)], 1);
        }
        std::copy(rx.begin(), rx.end(), xs.begin());
        std::copy(ry.begin(), ry.end(), ys.begin());
        n = kResamplePoints;
    }
    for (int i = 0; i < n; ++i) { // 6
        float& y = ys[static_cast<size_t>(i)];
        // 20 dB becomes 10 and 5 percent becomes 0.05. The stored values are linear, matching the
        // default scales StoreOverlay sets when it gets no scale record.
        if (format == 0)
            y = static_cast<float>(std::pow(10.0, y / 20.0));
        else if (format == 1)
            y = y / 100.0f;
    }
    StoreOverlay(slot, n, xs.data(), ys.data(), 1, nullptr); // 7
    return n;
}

int CSndView::SaveOverlayTextFile(const CString& path, int slot, int format) {
    if (!ValidSlot(slot) || !m_pSettings)
        return 0;
    const COverlay_settings& o = m_pSettings->overlays[slot];
    // Returns 0 for an empty slot without touching the file. The step goes along with the x
    // pointer because a curve may have no x array.
    if (!HoldsPoints(o))
        return 0;
    return WriteFloatXYtxtFile(path, o.curve.count, o.curve.xValues, o.curve.yValues, o.curve.step, format,
                               o.plotScale2);
}

// Loads the limit file of one production test limit into a slot. The result is the point count, 0
// when there is no engine or no file name, or -1 when the file is refused.
int CSndView::LoadLimitOverlay(int limit, int slot) {
    if (!ValidSlot(slot) || !m_pSettings)
        return -1;
    CSoundIn* engine = GetSoundIn();
    const bool named = !CProductionTest_settings::GetLimitFileName(limit).IsEmpty();
    int result = 0;
    // The limit's value kind serves as the file format, and the last argument switches resampling
    // on for short limit files.
    if (engine && named)
        result = LoadOverlayTextFile(engine->m_ProductionTest_settings.GetLimitFilePath(limit), slot,
                                     CProductionTest_settings::GetValueKind(limit), 3);
    COverlay_settings& o = m_pSettings->overlays[slot];
    if (result < 1) {
        // Only the visibility is cleared; points from an earlier load stay in the slot.
        o.visible = 0;
        return result;
    }
    // Width and name are set after the load, so the pen StoreOverlay built still has the old ones
    // and is rebuilt below.
    o.lineStyle.m_width = 2;
    o.name = CProductionTest_settings::GetOverlayName(limit);
    o.lineStyle.m_label = o.name;
    if (m_pOverlayPlot[slot])
        RebuildPen(o, *m_pOverlayPlot[slot]);
    return result;
}

// Maps a test type to two limits, loaded into slots 0 and 1. An unknown type leaves both slots
// alone. The return value is 0 in each case and says nothing about the loads.
int CSndView::LoadLimitOverlaysForTest(int testType) {
    int first = -1, second = -1;
    switch (testType) {
    case 1:
    case 5:
    case 16:
    case 17:
        first = 4;
        second = 5;
        break;
    case 2:
        first = 2;
        second = 0;
        break;
    case 3:
        first = 1;
        second = 0;
        break;
    default:
        return 0;
    }
    // The two loads are independent: a limit that fails hides its own slot and the other is still
    // loaded.
    LoadLimitOverlay(first, 0);
    LoadLimitOverlay(second, 1);
    return 0;
}

// Returns each slot to its initial state: empty and hidden, with a fresh plot, a numbered default
// name, width 2 and its own colour from the main plot's table.
void CSndView::DeleteAllOverlays() {
    if (!m_pSettings)
        return;
    for (int slot = 0; slot < kOverlays; ++slot) {
        COverlay_settings& o = m_pSettings->overlays[slot];
        o.visible = 0;
        // Deleted before the release below, since the old plot still points at the curve's arrays.
        delete m_pOverlayPlot[slot];
        m_pOverlayPlot[slot] = CreateOverlayPlot();
        o.curve.release();
        m_nOverlayAverage[slot] = 0;
        CString name;
        // Names count from 1, so slot 0 carries the number 1.
        name.Format("%s %i", FirstUpper(GetLangString(1000336)).GetString(), slot + 1);
        o.name = name;
        o.lineStyle.m_label = name;
        o.lineStyle.m_width = 2;
        if (m_pPlot)
            o.lineStyle.m_colorIndex =
                FindNearestColorIndex(m_pPlot->m_colors.GetColor(PLOT_COLOR_OVERLAY + slot));
        o.lineStyle.UpdatePen();
        HandDataToPlot(o, *m_pOverlayPlot[slot]);
        RebuildPen(o, *m_pOverlayPlot[slot]);
    }
    SyncPlotCurveStyles();
    SndViewUpdate();
}

// Brings the plots in line after the settings records have changed. A missing plot is created only
// for a visible slot, but an existing one is updated even while hidden.
void CSndView::ApplyOverlaySettings() {
    if (!m_pSettings)
        return;
    for (int slot = 0; slot < kOverlays; ++slot) {
        const COverlay_settings& o = m_pSettings->overlays[slot];
        if (o.visible && !m_pOverlayPlot[slot])
            m_pOverlayPlot[slot] = CreateOverlayPlot();
        if (m_pOverlayPlot[slot])
            UpdateOverlayPlot(slot);
    }
    SyncPlotCurveStyles();
}

namespace {

// One drawing pass over the slots: the first draws the overlays that follow no live curve, the second
// the dynamic ones; only overlays of the view's current domain are drawn.
void DrawOverlayPass(CSndView& view, CDC* pDC, const RECT& rect, bool dynamicPass) {
    if (!pDC || !view.m_pSettings)
        return;
    const int domain = view.IsFrequencyXAxis();
    for (int slot = 0; slot < CSndView::kOverlays; ++slot) {
        CPlotEngine* plot = view.m_pOverlayPlot[slot];
        const COverlay_settings& o = view.m_pSettings->overlays[slot];
        // An empty slot draws nothing: its plot is brought up to date once it holds points. (Deleting
        // all overlays leaves a plot in each of the 64 slots; set up on every draw, they had cost more
        // than the whole picture.)
        if (!plot || !HoldsPoints(o))
            continue;
        const bool dynamic = view.m_pSettings->dynamicOverlays[slot].enabled != 0;
        // The view's set-up goes in first and the slot's own scales, data and pen after it, so the
        // overlay's values win where both set the same field.
        view.CopyPlotSetupTo(plot);
        view.UpdateOverlayPlot(slot);
        // Each overlay fits one of the two passes at most: its dynamic switch picks the pass, and
        // the domain test drops overlays of the other axis type.
        if (o.visible && HoldsPoints(o) && o.viewMode == domain && dynamic == dynamicPass)
            plot->Draw(pDC, rect.left, rect.top, rect.right, rect.bottom);
    }
}

} // namespace

void CSndView::DrawOvlPlot(CDC* pDC, const RECT& rect) {
    DrawOverlayPass(*this, pDC, rect, false);
}

void CSndView::DrawDynamicOverlays(CDC* pDC, const RECT& rect) {
    DrawOverlayPass(*this, pDC, rect, true);
}

// Builds a tab-separated table with an x and a y column for each visible slot. Rows run to the
// longest curve: with 3 and 5 points there are 5 rows, and the shorter curve is filled up with x =
// 0 in the last two.
CString CSndView::GetAllOverlaysText() const {
    CString text;
    if (!m_pSettings)
        return text;
    std::vector<int> slots;
    int rows = 0;
    for (int slot = 0; slot < kOverlays; ++slot)
        if (m_pSettings->overlays[slot].visible) {
            slots.push_back(slot);
            rows = std::max(rows, m_pSettings->overlays[slot].curve.count);
        }
    for (int slot : slots)
        text += "X-Data\t" + m_pSettings->overlays[slot].name + "\t";
    text += "\n";
    CString cell;
    for (int i = 0; i < rows; ++i) {
        for (int slot : slots) {
            const COverlay_settings& o = m_pSettings->overlays[slot];
            const bool inside = i < o.curve.count;
            const double x = inside ? o.curve.x(i) : 0.0;
            const float raw = inside ? static_cast<float>(o.curve.y(i)) : 0.0f;
            double shown = raw;
            // y is written as displayed, converted by the slot's plot; a slot without a plot gives
            // the raw value. Filler zeros pass through the same conversion, so they need not
            // appear as 0.
            if (const CPlotEngine* plot = m_pOverlayPlot[slot])
                shown = plot->ScaleValue(raw);
            cell.Format("%e\t%e\t", x, shown);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

// Puts a deep copy of the selected curve on the engine's clipboard together with its step, domain
// and display scales, so the copy does not depend on the live buffers.
void CSndView::CopyCurveToClipboard() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings || GetCurveCount() < 1)
        return;
    const int curve = GetSelectedCurve();
    const int n = GetCurveLength(curve);
    const float* y = GetCurveData(curve);
    CPlotEngine* scale = GetCurveScale(curve);
    if (n < 1 || !y || !scale)
        return;
    COverlay_settings& clip = engine->m_curveClipboard;
    std::unique_ptr<float[]> ys(new float[static_cast<size_t>(n)]);
    std::copy(y, y + n, ys.get());
    std::unique_ptr<float[]> xs;
    if (const float* x = GetCurveXData(curve)) {
        xs.reset(new float[static_cast<size_t>(n)]);
        std::copy(x, x + n, xs.get());
    }
    clip.curve.release();
    clip.curve.ownsData = 1;
    clip.curve.yValues = ys.release();
    clip.curve.xValues = xs.release();
    clip.curve.count = n;
    GetCurveProperties(curve, clip.lineStyle);
    clip.curve.step = scale->m_xSpacing;
    clip.viewMode = IsFrequencyXAxis();
    clip.plotScale1 = scale->m_data.m_yFactor;
    clip.plotScale2 = scale->m_data.m_logFactor;
    clip.plotScale3 = scale->m_data.m_yOffset;
}

void CSndView::PasteCurveFromClipboard() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pSettings)
        return;
    const COverlay_settings& clip = engine->m_curveClipboard;
    if (!HoldsPoints(clip))
        return;
    // Takes the first slot without a y array, so no existing overlay is overwritten. With all
    // slots occupied the paste does nothing.
    int slot = 0;
    while (slot < kOverlays && m_pSettings->overlays[slot].curve.yValues)
        ++slot;
    if (slot >= kOverlays)
        return;
    COverlay_settings& o = m_pSettings->overlays[slot];
    delete m_pOverlayPlot[slot];
    m_pOverlayPlot[slot] = CreateOverlayPlot();
    o.copyFrom(clip);
    m_nOverlayAverage[slot] = 1;
    CPlotEngine& plot = *m_pOverlayPlot[slot];
    RebuildPen(o, plot);
    // Overrides the domain that came with the clipboard by that of this view, so the pasted curve
    // passes the domain test when drawn here.
    o.viewMode = IsFrequencyXAxis();
    ApplyScales(o, plot);
    HandDataToPlot(o, plot);
    plot.PrepareCurves();
    o.visible = 1;
    SyncPlotCurveStyles();
}

void CSndView::BuildOverlayMenu() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CMenu* top = frame ? frame->GetMenu() : nullptr;
    if (!top || !m_pSettings)
        return;
    // The submenu whose first item is "Set as Overlay", at any depth.
    std::vector<CMenu*> open{top};
    CMenu* menu = nullptr;
    while (!open.empty() && !menu) {
        CMenu* m = open.back();
        open.pop_back();
        for (int i = 0; i < m->GetMenuItemCount(); ++i)
            if (CMenu* sub = m->GetSubMenu(i)) {
                if (sub->GetMenuItemCount() > 0 && sub->GetMenuItemID(0) == 32869) {
                    menu = sub;
                    break;
                }
                open.push_back(sub);
            }
    }
    if (!menu)
        return;
    // Emptied and refilled in place. The item with id 32869 must be the first one appended, or the
    // next call would no longer find this submenu.
    while (menu->GetMenuItemCount() > 0)
        menu->DeleteMenu(0, MF_BYPOSITION);
    static const struct {
        int text;
        UINT id;
    } kItems[] = {{1000349, 32869}, {1000288, 32868}, {1000109, 33233}, {1000350, 33002},
                  {1000351, 33005}, {1000352, 33003}, {1000353, 33004}};
    for (const auto& item : kItems)
        menu->AppendMenu(MF_STRING, item.id, FirstUpper(GetLangString(item.text)));
    menu->AppendMenu(MF_SEPARATOR);
    // The first ten slots are listed even when empty. Beyond them the list runs to the last filled
    // slot, gaps included: with slot 14 filled, 15 entries appear.
    int shown = 10;
    for (int slot = 10; slot < kOverlays; ++slot)
        if (HoldsPoints(m_pSettings->overlays[slot]))
            shown = slot + 1;
    // The command id is the base plus the slot, so a handler gets the slot back by subtraction.
    for (int slot = 0; slot < shown; ++slot)
        menu->AppendMenu(MF_STRING, kOverlayMenuFirst + slot, m_pSettings->overlays[slot].name);
}
