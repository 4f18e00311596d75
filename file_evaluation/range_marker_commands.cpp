// The time markers of the level-time view: created over the measure rectangle, renamed, retimed, dragged,
// toggled and deleted, and drawn as labelled bars over the plot. Channel 0's list is the one shown.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string_view>

#include "common/controls/ask_text.h"
#include "common/controls/name_level_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/marker_levels_dlg.h"
#include "file_evaluation/marker_time_dlg.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/time_marker_operations.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/system/message_box.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_label_line_element.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// Ids of texts in the language table, read through GetLangString when the text is needed.
constexpr int kNoRectangleText = 1000738;
constexpr int kNameText = 1000338;
constexpr int kLevelOffsetText = 1000728;
// The only view mode in which LayOutMarkerBars shows bars; in other modes it just switches them
// off.
constexpr int kLevelTimeMode = 271;
constexpr int kMarkerPenWidth = 5;
// Tags that tie a bar in the annotation list to one marker type. LayOutMarkerBars finds bars to
// reuse by them, and HoveredMarker reads the kind of the hovered bar from them.
constexpr int kLayerExclude = 2000;
constexpr int kLayerGain = 2001;
constexpr int kLayerWave = 2002;
constexpr int kLayerInclude = 2012;
// Recorder-file bars are fixed; the others may be moved sideways, edited and deleted.
constexpr int kWaveBarFlags = PLOT_ELEMENT_LOCKED;
constexpr int kMarkerBarFlags = PLOT_ELEMENT_ASK_DELETE | PLOT_ELEMENT_ASK_EDIT | PLOT_ELEMENT_NO_VERTICAL;
const char kNoMarkerSelected[] = "There is no marker selected";
const char kGainCaption[] = "Marker zur Pegelanpassung";

// The text goes in as an argument of "%s", so a percent sign in it is shown and not read as a
// format.
void ShowText(int id) {
    CString text;
    text.Format("%s", GetLangString(id).GetString());
    AfxMessageBox(text);
}

// The text is the only result, so callers store it as the name just as it comes back.
CString AskMarkerName(const CString& proposal) {
    return AskText(proposal, "Name", "Marker Name");
}

// Name and gain of a gain marker; false on Cancel.
bool AskNameAndGain(CSndView& view, CString& name, double& gain) {
    // A general name and level dialog; caption, prompts and unit are set here to make it ask for a
    // marker's gain.
    CCalibrationNameDlg dlg(&view);
    dlg.m_strCaption = kGainCaption;
    dlg.m_strNamePrompt = GetLangString(kNameText);
    dlg.m_strLevelPrompt = GetLangString(kLevelOffsetText);
    dlg.m_strLevelUnit = "dB";
    dlg.m_strName = name;
    dlg.m_dLevel = gain;
    // Name and gain are written only after OK, so on Cancel the caller's values stay as they were.
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    gain = dlg.m_dLevel;
    return true;
}

// To be called after a marker of the channel has changed: results computed with the old markers
// are dropped and the engine is told that results differ.
void MarkStale(CSoundIn* engine, int channel) {
    if (CTerzanalyzer* analyser = RangeAnalyser(engine, channel))
        analyser->invalidateResults();
    if (engine)
        engine->m_bResultsChanged = 1;
}

// The marker element a notification names: a point of a line stands for its line; only the line
// elements of the marker bars count.
const CPlotElement* NotifiedMarkerElement(WPARAM wParam) {
    const CPlotElement* element = reinterpret_cast<const CPlotElement*>(wParam);
    // A bar's second point has the bar as its parent (set in LayOutMarkerBars), and the marker's
    // id is the key of the bar, so the step up to the parent is needed before the key is used.
    if (element && element->m_parent)
        element = element->m_parent;
    if (!element || (element->m_type != PLOT_ELEMENT_LINE && element->m_type != PLOT_ELEMENT_LABEL_LINE))
        return nullptr;
    return element;
}

// The hovered marker bar's marker in channel 0's list; null without one.
CTimeMarker* HoveredMarker(CSndView& view, bool excludeOrGainOnly) {
    // The way from bar to marker is the key: LayOutMarkerBars stores the marker's id there. The
    // result points at the list's own entry, so callers edit the marker in place and must call
    // MarkStale afterwards.
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), 0);
    const CPlotElement* hover = view.m_pSettings ? view.m_pSettings->annotations.GetHoverElement() : nullptr;
    if (!statistics || !hover)
        return nullptr;
    // With the flag set, bars of the recorder-file and include layers count as no marker.
    if (excludeOrGainOnly && hover->m_tag != kLayerExclude && hover->m_tag != kLayerGain)
        return nullptr;
    return statistics->m_data.m_markers.findById(hover->m_key);
}

int SecondsOfDay(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}

// Accepts both kinds of separator, even mixed: "a\b/c.wav" gives "c.wav". ReverseFind yields -1
// when there is none, and the path then comes back whole.
CString FileNameOf(const CString& path) {
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

} // namespace

// Shared by the three add commands. The marker is filled completely, including the answers of the
// dialog, before it goes into a list, so leaving early adds nothing.
void CViewFileEvaluation::AddMarkerFromRange(CSndView& view, int type) {
    if (!view.m_pMeasureRect || !view.m_pMeasureRect->m_shown) {
        ShowText(kNoRectangleText);
        return;
    }
    // The rectangle is in units of the time axis, markers are in seconds. With a factor of 1/60 an
    // axis position of 2 becomes 120 s.
    const double factor = view.GetRangeUnitFactor();
    double start = view.m_pMeasureRect->m_x1 / factor;
    double end = view.m_pMeasureRect->m_x2 / factor;
    // A rectangle without width gives no marker. One drawn from right to left has its ends
    // swapped, which keeps the duration positive.
    if (start == end)
        return;
    if (start > end)
        std::swap(start, end);
    CTimeMarker marker;
    marker.m_type = type;
    marker.m_start = start;
    marker.m_duration = end - start;
    if (type == TIME_MARKER_GAIN) {
        CString name;
        double gain = 0.0;
        if (!AskNameAndGain(view, name, gain))
            return;
        marker.m_name = name;
        marker.m_gain = gain;
    } else {
        marker.m_name = AskMarkerName("");
    }
    CSoundIn* engine = GetSoundIn();
    CSPL_Statistics* first = RangeStatistics(engine, 0);
    if (!first)
        return;
    // The list gives the new entry its id; the local marker does not have it, so it is read back
    // through the index below.
    const int index = first->m_data.m_markers.add(marker);
    MarkStale(engine, 0);
    // An exclusion applies to each channel, the other types go into channel 0's list only. The
    // copies get the id of channel 0's entry, so that one id names the same exclusion everywhere;
    // the loop starts at 1 because channel 0 already has it.
    if (type == TIME_MARKER_EXCLUDE && engine) {
        const int id = first->m_data.m_markers[index].m_id;
        for (int c = 1; c < MarkerChannelCount(*engine); ++c) {
            if (CSPL_Statistics* statistics = RangeStatistics(engine, c)) {
                statistics->m_data.m_markers.addWithId(marker, id);
                MarkStale(engine, c);
            }
        }
    }
    view.SndViewUpdate();
}

void CViewFileEvaluation::OnAddExcludeMarker(CSndView& view) {
    AddMarkerFromRange(view, TIME_MARKER_EXCLUDE);
}

void CViewFileEvaluation::OnAddIncludeMarker(CSndView& view) {
    AddMarkerFromRange(view, TIME_MARKER_INCLUDE);
}

void CViewFileEvaluation::OnAddGainMarker(CSndView& view) {
    AddMarkerFromRange(view, TIME_MARKER_GAIN);
}

// Works on hovered exclusion and gain bars only. A gain marker is asked for name and gain
// together, an exclusion for its name alone.
void CViewFileEvaluation::OnRenameMarker(CSndView& view) {
    CTimeMarker* marker = HoveredMarker(view, true);
    if (!marker)
        return;
    if (marker->m_type == TIME_MARKER_GAIN) {
        // The dialog works on copies, so Cancel leaves the marker and the computed results
        // untouched.
        CString name = marker->m_name;
        double gain = marker->m_gain;
        if (!AskNameAndGain(view, name, gain))
            return;
        marker->m_name = name;
        marker->m_gain = gain;
    } else {
        marker->m_name = AskMarkerName(marker->m_name);
    }
    MarkStale(GetSoundIn(), 0);
    view.SndViewUpdate();
}

// Shows start and end of the hovered marker as clock times and applies only the differences the
// user made, so fractions of a second in start and duration survive the whole-second fields.
void CViewFileEvaluation::OnSetMarkerTime(CSndView& view) {
    CTimeMarker* marker = HoveredMarker(view, false);
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), 0);
    if (!marker || !statistics || !marker->isEvaluationType()) {
        AfxMessageBox(kNoMarkerSelected);
        return;
    }
    // Brings the marker's clock start in line with the recording's start time; it is read into the
    // dialog just below.
    marker->setStartTimeFromBase(statistics->m_data.m_startTime);
    // Casting a double that is not finite or too large to time_t is undefined, so such durations
    // become 0 or are held within 1e12 either way. Only the displayed end uses this value, the
    // marker keeps its own.
    const double duration =
        std::isfinite(marker->m_duration) ? std::clamp(marker->m_duration, -1e12, 1e12) : 0.0;
    const CTime startTime = marker->m_startTime;
    const CTime endTime = startTime + CTimeSpan(static_cast<time_t>(std::trunc(duration)));
    CMarkerTimeDlg dlg(&view);
    dlg.m_strName = marker->m_name;
    dlg.m_strStartDate = startTime.Format("%x");
    dlg.m_strEndDate = endTime.Format("%x");
    dlg.m_nStartHour = startTime.GetHour();
    dlg.m_nStartMinute = startTime.GetMinute();
    dlg.m_nStartSecond = startTime.GetSecond();
    dlg.m_nEndHour = endTime.GetHour();
    dlg.m_nEndMinute = endTime.GetMinute();
    dlg.m_nEndSecond = endTime.GetSecond();
    // Taken before the dialog changes its fields, as the base for the differences. The date texts
    // are not read back.
    const int s0 = SecondsOfDay(dlg.m_nStartHour, dlg.m_nStartMinute, dlg.m_nStartSecond);
    const int e0 = SecondsOfDay(dlg.m_nEndHour, dlg.m_nEndMinute, dlg.m_nEndSecond);
    if (dlg.DoModal() == IDCANCEL)
        return;
    const int s1 = SecondsOfDay(dlg.m_nStartHour, dlg.m_nStartMinute, dlg.m_nStartSecond);
    const int e1 = SecondsOfDay(dlg.m_nEndHour, dlg.m_nEndMinute, dlg.m_nEndSecond);
    // Moving the start from 10:00:00 to 10:00:05 gives s0 - s1 = -5: the start grows by 5 s and
    // the duration shrinks by 5 s, so the end stays. Moving only the end 10 s later gives e0 - e1
    // = -10 and a duration 10 s longer.
    marker->m_start -= s0 - s1;
    marker->m_duration = marker->m_duration + (s0 - s1) - (e0 - e1);
    MarkStale(GetSoundIn(), 0);
    view.SndViewUpdate();
}

void CViewFileEvaluation::OnMarkerOverview(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    CSPL_Statistics* statistics = RangeStatistics(engine, 0);
    if (!statistics || statistics->m_data.m_markers.getCount() == 0) {
        AfxMessageBox("No markers defined");
        return;
    }
    // Must come before the dialog, which gets a pointer to this very list and not a copy.
    statistics->evaluateMarkers();
    CMarkerLevelsDlg dlg(&view);
    dlg.m_pMarkerList = &statistics->m_data.m_markers;
    dlg.DoModal();
    MarkStale(engine, 0);
    // The table may have deleted markers.
    view.m_bDataChanged = 1;
}

LRESULT CViewFileEvaluation::OnNotifyGDIO_drag_end(CSndView& view, WPARAM wParam) {
    const auto* element = dynamic_cast<const CPlotLineElement*>(NotifiedMarkerElement(wParam));
    CSoundIn* engine = GetSoundIn();
    if (!element || !view.m_pPlot || !engine)
        return 0;
    // The bar lies in pixels. Both its ends are converted to axis values and then, by the unit
    // factor, to seconds; the y results are not used, as a marker has no height.
    const double factor = view.GetRangeUnitFactor();
    float left = 0.0f, right = 0.0f, y = 0.0f;
    view.m_pPlot->PixelToValue(POINT{static_cast<LONG>(element->m_x), static_cast<LONG>(element->m_y)}, &left,
                               &y);
    view.m_pPlot->PixelToValue(
        POINT{static_cast<LONG>(element->m_point2.m_x), static_cast<LONG>(element->m_point2.m_y)}, &right,
        &y);
    SetMarkerSpan(*engine, element->m_key, left / factor, right / factor);
    return 0;
}

// The bar's key is the marker's id, which is all the operation needs besides the engine. Elements
// that are no marker bars give 0.
LRESULT CViewFileEvaluation::OnNotifyGDIO_dbl_click(CSndView&, WPARAM wParam) {
    const CPlotElement* element = NotifiedMarkerElement(wParam);
    CSoundIn* engine = GetSoundIn();
    return element && engine ? ToggleMarkerEnable(*engine, element->m_key) : 0;
}

// Same path from element to id as for the other double click, but it ends in the deletion of the
// marker.
LRESULT CViewFileEvaluation::OnNotifyGDIO_dbl_click2(CSndView&, WPARAM wParam) {
    const CPlotElement* element = NotifiedMarkerElement(wParam);
    CSoundIn* engine = GetSoundIn();
    return element && engine ? DeleteMarkerAsked(*engine, element->m_key) : 0;
}

// Device context and rectangle stay unused because nothing is painted here: DrawTimeMarkers only
// arranges elements of the annotation list.
void CViewFileEvaluation::UpdateRecordedFileMarkers(CSndView& view, CDC*, const RECT&) {
    DrawTimeMarkers(view);
}

namespace {

// Everything of the markers that their bars show.
std::size_t MarkerFingerprint(const CTimeMarkerList& markers) {
    // Starts from the count and mixes in each field in turn. Since every step depends on the value
    // so far, the order of the markers counts too.
    std::size_t h = static_cast<std::size_t>(markers.getCount());
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (int i = 0; i < markers.getCount(); ++i) {
        const CTimeMarker& m = markers[i];
        mix(static_cast<std::size_t>(m.m_id));
        mix(static_cast<std::size_t>(m.m_type));
        // Packs two flags into one number: an enabled marker gives 2, an enabled and deleted one
        // 3.
        mix(static_cast<std::size_t>(m.m_enable) * 2 + static_cast<std::size_t>(m.m_deleted != 0));
        mix(std::hash<double>{}(m.m_start));
        mix(std::hash<double>{}(m.m_duration));
        // Hashes the characters of the name, not the address of its buffer.
        mix(std::hash<std::string_view>{}(std::string_view(m.m_name.GetString(), m.m_name.GetLength())));
    }
    return h;
}

// Bars are pooled per layer: all are switched off first, then as many as there are visible markers
// are filled and switched on, and new ones are made only when the pool runs out. After five
// exclusions, three visible ones leave two bars switched off. The caller guarantees settings and
// plot.
void LayOutMarkerBars(CSndView& view, CSPL_Statistics* statistics, double factor) {
    CPlotElementList& elements = view.m_pSettings->annotations;
    static const int kLayers[] = {kLayerExclude, kLayerGain, kLayerWave, kLayerInclude};
    for (int layer : kLayers)
        elements.EnableByTag(layer, 0);
    // Stands after the switching off, so that leaving the mode or disabling the list hides the
    // bars still present.
    if (view.GetViewMode() != kLevelTimeMode || !statistics || !statistics->m_data.m_markers.m_enable)
        return;
    CPlotEngine& plot = *view.m_pPlot;
    const double visibleStart = plot.m_view.m_xMin / factor;
    const double visibleEnd = plot.m_view.m_xMax / factor;
    const CTimeMarkerList& markers = statistics->m_data.m_markers;
    static const struct {
        int type, layer;
    } kOrder[] = {{TIME_MARKER_EXCLUDE, kLayerExclude},
                  {TIME_MARKER_GAIN, kLayerGain},
                  {TIME_MARKER_WAVE, kLayerWave},
                  {TIME_MARKER_INCLUDE, kLayerInclude}};
    for (const auto& o : kOrder) {
        const int type = o.type, layer = o.layer;
        // This cursor runs on through the layer across the markers, so a bar is given to one
        // marker at most.
        POSITION next = elements.FindNode(layer);
        for (int i = 0; i < markers.getCount(); ++i) {
            const CTimeMarker& m = markers[i];
            // Draws what overlaps the visible span; touching is not enough. With 10 .. 20 s
            // visible, a marker of 5 s from 5 s is skipped, one of 6 s is drawn. The negated
            // comparisons also skip markers whose times are NaN.
            if (m.m_deleted || m.m_type != type || !(m.m_start < visibleEnd) ||
                !(m.m_start + m.m_duration > visibleStart))
                continue;
            CPlotLabelLineElement* bar = nullptr;
            // Elements that have the tag but are no labelled lines are passed over. The cursor
            // moves on before the bar is used, ready for the next marker.
            while (next && !bar) {
                bar = dynamic_cast<CPlotLabelLineElement*>(elements.GetAt(next));
                next = elements.FindNextNode(layer, next);
            }
            if (!bar) {
                // The cursor is null by now and stays so, hence this bar is not handed out twice
                // in one layout. Its tag lets the next layout find it.
                bar = new CPlotLabelLineElement();
                bar->m_tag = layer;
                elements.AddTail(bar);
            }
            const bool top = type == TIME_MARKER_WAVE;
            // A reused bar still holds the pen of its last marker, which has to go before another
            // can be created.
            bar->m_pen.DeleteObject();
            bar->m_pen.CreatePen(PS_SOLID, kMarkerPenWidth, m.getColour());
            // The link back to the marker: hovering, dragging and double clicks find it by this
            // id.
            bar->m_key = m.m_id;
            bar->m_enable = 1;
            bar->m_host = view.GetSafeHwnd();
            bar->m_label.m_label = top ? FileNameOf(m.m_name) : m.m_name;
            bar->m_flags = top ? kWaveBarFlags : kMarkerBarFlags;
            POINT left{0, 0}, right{0, 0};
            // The y values lie far beyond any level, so recorder-file bars go to the upper end of
            // the plot and the others to the lower end, whatever the level range is.
            plot.ValueToPixel(&left, m.m_start * factor, top ? 1e99 : -1e99);
            plot.ValueToPixel(&right, (m.m_start + m.m_duration) * factor, top ? 1e99 : -1e99);
            // Pixel rows count downwards, so this moves the bar 2 pixels down into the plot.
            if (top)
                left.y += 2, right.y += 2;
            bar->m_mapMode = 0;
            bar->m_x = left.x;
            bar->m_y = left.y;
            bar->m_point2.TakeContext(*bar);
            // Lets NotifiedMarkerElement get from this end point to the bar and its key.
            bar->m_point2.m_parent = bar;
            bar->m_point2.m_x = right.x;
            bar->m_point2.m_y = right.y;
        }
    }
}

} // namespace

// Collects everything the layout depends on and compares it with the state of the last layout, so
// calls without a change leave the elements alone. A new influence on the bars has to be added to
// this state too, or they will not follow it.
void CViewFileEvaluation::DrawTimeMarkers(CSndView& view) {
    if (!view.m_pSettings || !view.m_pPlot)
        return;
    CPlotElementList& elements = view.m_pSettings->annotations;
    CPlotEngine& plot = *view.m_pPlot;
    const double factor = view.GetRangeUnitFactor();
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), 0);
    CMarkerPlotArea area;
    area.plot = plot.m_plot;
    area.xMin = plot.m_view.m_xMin;
    area.xMax = plot.m_view.m_xMax;
    area.unitFactor = factor;
    area.viewMode = view.GetViewMode();
    // The address tells one list from another, the fingerprint tells changed contents of the same
    // list.
    area.markerList = statistics ? &statistics->m_data.m_markers : nullptr;
    area.markerFingerprint = statistics ? MarkerFingerprint(statistics->m_data.m_markers) : 0;
    area.listEnable = statistics ? statistics->m_data.m_markers.m_enable : 0;
    area.elementCount = elements.GetCount();
    area.valid = true;
    // The flag forces a layout even when the compared state is equal; it is cleared only once the
    // layout is done.
    if (!view.m_bDataChanged && area.SameAs(view.m_lastPlotArea))
        return;
    LayOutMarkerBars(view, statistics, factor);
    // New bars count as elements of this layout.
    area.elementCount = elements.GetCount();
    view.m_lastPlotArea = area;
    view.m_bDataChanged = 0;
}
