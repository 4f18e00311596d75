// The report-chart object: its members, the shared steps of the builders and the time markers.
#include "noise_reports/audio_file_report.h"

#include <algorithm>
#include <cmath>

#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "plot/plot_image.h"
#include "plot/styles/named_colors.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_element_list.h"
#include "plot/styles/plot_label_line_element.h"
#include "plot/styles/plot_text_element.h"
#include "texts/lang_string.h"

namespace {

// Marker types in drawing order: exclude, gain, wave recording, include.
const int kMarkerTypeOrder[4] = {TIME_MARKER_EXCLUDE, TIME_MARKER_GAIN, TIME_MARKER_WAVE,
                                 TIME_MARKER_INCLUDE};

// The element tag of a marker type.
int markerTag(int type) {
    CTimeMarker m;
    m.m_type = type;
    return m.getChartLayerId();
}

} // namespace

CAudioFileReport::CAudioFileReport() {
    m_levelMin = -120.0;
    m_levelMax = 0.0;
    m_frequencyMin = 20.0;
    m_frequencyMax = 20000.0;
}

CAudioFileReport::~CAudioFileReport() = default;

// Data start and clock origin become the same moment, and an offset left from an earlier chart is
// dropped. The flag makes finishChart use the clock origin and the clock display.
void CAudioFileReport::setTimeRange(CTime start) {
    m_dataOrigin = start;
    m_clockOrigin = start;
    m_timeRangeSet = 1;
    m_clockOffset = 0.0;
}

void CAudioFileReport::setBackgroundColors(CPlotImage* chart) {
    CPlotColors& colors = chart->m_engine.m_colors;
    if (m_whiteBackground == 1) {
        colors.SetColor(0, RGB(255, 255, 255));
        colors.SetColor(1, RGB(255, 255, 255));
    } else {
        colors.SetColor(0, RGB(0xDC, 0xDC, 0xDC));
        colors.SetColor(1, RGB(0xC8, 0xC8, 0xC8));
    }
}

// Frees the curves that newCurve made for the previous builder, so such a pointer must not be kept
// across builder calls. A chart made here belongs to release; the caller's chart stays the
// caller's. A null curve is treated like one without columns.
CPlotImage* CAudioFileReport::beginChart(CPlotImage* chart, CFloatMatrix* curve,
                                         std::unique_ptr<CPlotImage>& release) {
    m_ownCurves.clear();
    if (!chart) {
        release = std::make_unique<CPlotImage>();
        chart = release.get();
    } else {
        resetChart(chart);
    }
    chart->SetCurve(curve);
    return curve && curve->GetColumns() > 0 ? chart : nullptr;
}

void CAudioFileReport::resetChart(CPlotImage* chart) {
    chart->Reset();
    for (CPlotImage* o : chart->m_overlays)
        delete o;
    chart->m_overlays.clear();
    chart->m_elements.Clear();
    CPlotEngine& e = chart->m_engine;
    e.m_xAxis.m_customLabelsUsed = 0;
    e.m_yAxis.m_customLabelsUsed = 0;
    e.m_xAxis.m_type = CPlotAxis::VALUE_AXIS;
    e.m_xAxis.m_clockTime = 0;
    e.m_xAxis.m_timeOffset = 0.0;
    e.m_overlays = 0;
    e.m_legend.m_count = 0;
    // finishChart only ever switches the logo off; a reused chart would stay without it if it were
    // not switched on here.
    e.m_readout.m_logoOn = 1;
    e.m_readout.m_markersOnly = 0;
    chart->m_rect = CRect(0, 0, 800, 600);
}

// The list holds pointers, so its growth does not move the matrices and the addresses already
// given out stay valid.
CFloatMatrix* CAudioFileReport::newCurve() {
    m_ownCurves.push_back(std::make_unique<CFloatMatrix>());
    return m_ownCurves.back().get();
}

void CAudioFileReport::applyXRange(CPlotImage* chart) {
    if (m_axisMode == 1) {
        if (m_autoFrequencyRange)
            chart->AutoScaleX();
        else
            chart->SetXRange(m_frequencyMin, m_frequencyMax);
    } else if (m_axisMode == 3) {
        if (m_autoTimeRange)
            chart->AutoScaleX();
        else
            chart->SetXRange(m_timeMin, m_timeMax);
    }
}

int CAudioFileReport::finishChart(CPlotImage* chart, CString fileName, CString title) {
    CPlotEngine& e = chart->m_engine;
    if (m_timeRangeSet == 1) {
        e.m_xAxis.m_timeOrigin = m_clockOrigin;
        e.m_xAxis.m_clockTime = m_clockDisplay;
        e.m_xAxis.m_timeOffset = m_clockOffset;
    } else {
        e.m_xAxis.m_clockTime = 0;
        e.m_xAxis.m_timeOffset = 0.0;
    }
    if (m_showLogo == 0)
        e.m_readout.m_logoOn = 0;
    applyXRange(chart);
    if (m_autoLevelRange)
        chart->AutoScaleY();
    // Curve 0 becomes green and 2 wide, which also replaces a colour given by setLegend; a builder
    // that wants its own colour needs m_keepCurveStyle set.
    if (m_keepCurveStyle == 0) {
        CLineStyle style;
        e.GetCurveStyle(0, style);
        style.m_colorIndex = FindNearestColorIndex(RGB(0, 255, 0));
        style.m_width = 2;
        e.SetCurveStyle(0, style);
        e.m_colors.SetColor(PLOT_COLOR_CURVE, RGB(0, 255, 0));
        e.UpdateCurvePens();
    }
    return savePictureToReport(chart, fileName, title);
}

int CAudioFileReport::savePictureToReport(CPlotImage* chart, CString fileName, CString title) {
    CPlotEngine& e = chart->m_engine;
    chart->m_fileName = m_reportFolder.IsEmpty() ? fileName : JoinPath(m_reportFolder, fileName);
    // drawTimeMarkers turns times into pixels, so the curves, plot rectangle and scale have to be
    // ready before it runs, and the markers must be in the element list before the picture is
    // saved.
    e.PrepareCurves();
    e.SetPlotRect(chart->m_rect.left, chart->m_rect.top, chart->m_rect.right, chart->m_rect.bottom);
    e.UpdateLogScale();
    if (m_markers.getCount() > 0)
        drawTimeMarkers(chart, m_markers, chart->m_elements);
    chart->SavePicture();
    if (m_htmlPage) {
        if (!title.IsEmpty())
            m_htmlPage->H2(title);
        // The page gets the bare file name, not the joined path, so the link works when the page
        // lies in the same folder as the picture.
        m_htmlPage->Image(fileName);
    }
    return 0;
}

// Elements of an earlier drawing are first disabled, then taken up again one by one through their
// tag; new ones are added when a type runs out of them. Left-over elements stay hidden, and
// drawing the same markers again does not make the list longer.
void CAudioFileReport::drawTimeMarkers(CPlotImage* chart, CTimeMarkerList& markers,
                                       CPlotElementList& elements) {
    for (int type : kMarkerTypeOrder)
        elements.EnableByTag(markerTag(type), 0);
    if (markers.m_enable == 0)
        return;
    const CPlotEngine& e = chart->m_engine;
    // The view's limits are divided by the axis factor to compare them with marker times; a factor
    // of 0 counts as 1 so that nothing is divided by zero.
    const double factor = e.m_view.m_xFactor != 0.0 ? e.m_view.m_xFactor : 1.0;
    const double xMin = e.m_view.m_xMin / factor, xMax = e.m_view.m_xMax / factor;
    for (int type : kMarkerTypeOrder) {
        const int tag = markerTag(type);
        POSITION next = elements.FindNode(tag);
        for (int i = 0; i < markers.getCount(); ++i) {
            const CTimeMarker& m = markers[i];
            if (m.m_type != type || m.m_deleted)
                continue;
            // Keeps markers that overlap the visible range, ends excluded: in a view from 15 to 20
            // one from 10 to 16 is drawn, one from 10 to 15 is not.
            if (!(m.m_start < xMax && m.m_start + m.m_duration > xMin))
                continue;
            CPlotLabelLineElement* line = nullptr;
            if (next) {
                line = dynamic_cast<CPlotLabelLineElement*>(elements.GetAt(next));
                next = elements.FindNextNode(tag, next);
            }
            if (!line) {
                line = new CPlotLabelLineElement;
                elements.AddTail(line);
                line->m_tag = tag;
            }
            line->m_key = m.m_id;
            // A reused line still holds the pen of its last marker, which has to go before a new
            // one is created in the same object.
            line->m_pen.DeleteObject();
            line->m_pen.CreatePen(PS_SOLID, 5, m.getColour());
            line->m_enable = 1;
            const bool wave = type == TIME_MARKER_WAVE;
            line->m_label.m_label = wave ? GetFileNameOfPath(m.m_name) : m.m_name;
            line->m_flags = wave ? 1 : 162;
            POINT a, b;
            const double y = wave ? 1e99 : -1e99;
            e.ValueToPixel(&a, m.m_start, y);
            e.ValueToPixel(&b, m.m_start + m.m_duration, y);
            if (wave) {
                a.y += 2;
                b.y += 2;
            }
            // The positions are pixels of the present view, so the markers have to be drawn again
            // once the range or the plot rectangle changes.
            line->m_mapMode = 0;
            line->m_x = a.x;
            line->m_y = a.y;
            line->m_point2.m_mapMode = 0;
            line->m_point2.m_x = b.x;
            line->m_point2.m_y = b.y;
        }
    }
}

// The curve needs at least one column. Bands from 50 to 5000 Hz give 50 / 1.13636 = 44 Hz and 5000
// * 1.13636 = about 5682 Hz. The automatic range goes off and stays off until a caller restores
// it.
void CAudioFileReport::setBandEdgeRange(const CFloatMatrix* curve) {
    const double edge = 1.1363636363636362;
    const int n = curve->GetColumns();
    m_frequencyMin = curve->GetX(0) / edge;
    m_frequencyMax = curve->GetX(n - 1) * edge;
    m_autoFrequencyRange = 0;
}

void CAudioFileReport::setupFrequencyChart(CPlotImage* chart, CString yLabel) {
    CPlotEngine& e = chart->m_engine;
    e.m_levelLineOn = 0;
    e.m_bandValueTextsOn = 0;
    setBackgroundColors(chart);
    chart->SetXLabel(GetLangString(1000030));
    chart->SetYLabel(yLabel);
    e.m_columnsInvalid = e.m_reductionsInvalid = 1;
}

CPlotImage* CAudioFileReport::addOverlayLine(CPlotImage* chart, CFloatMatrix* curve, COLORREF color) {
    chart->AddOverlay();
    CPlotImage* o = chart->m_overlays.back();
    o->SetCurve(curve);
    o->m_engine.m_bandDisplayMode = 0;
    o->m_engine.m_columnsInvalid = o->m_engine.m_reductionsInvalid = 1;
    o->SetCurveColor(color, 0);
    return o;
}

// Starts at 1 because curve 0 belongs to the chart itself. A null entry is skipped but keeps its
// colour: with entry 1 missing, curve 2 still gets role PLOT_COLOR_CURVE + 2, as in setLegend.
// Entries past PLOT_LEGEND_ENTRIES are not drawn.
void CAudioFileReport::addOverlayCurves(CPlotImage* chart, const CFloatMatrixPtrArray& curves,
                                        const CPlotColors& colors) {
    const int count = std::min(curves.GetSize(), PLOT_LEGEND_ENTRIES);
    for (int i = 1; i < count; ++i)
        if (curves[i])
            addOverlayLine(chart, curves[i], colors.GetColor(PLOT_COLOR_CURVE + i));
}

void CAudioFileReport::setLegend(CPlotImage* chart, const CFloatMatrixPtrArray& curves, int width,
                                 const CPlotColors& colors) {
    CPlotEngine& e = chart->m_engine;
    const int count = std::min(curves.GetSize(), PLOT_LEGEND_ENTRIES);
    for (int i = 0; i < count; ++i) {
        CLineStyle& entry = e.m_legend.m_entries[i];
        entry = CLineStyle();
        entry.m_width = width;
        entry.m_colorIndex = colors.GetColorIndex(PLOT_COLOR_CURVE + i);
        entry.m_label = curves[i] ? curves[i]->m_title : CString();
        entry.UpdatePen();
    }
    chart->SetCurveColor(colors.GetColor(PLOT_COLOR_CURVE), 0);
    e.m_legend.m_count = count;
    e.m_overlays = 1;
}

// The position is fixed in pixels at the call, 10 to the right of the point and 4 above it, so
// ranges and plot rectangle have to be set first.
void CAudioFileReport::addText(CPlotImage* chart, double x, double y, CString text) {
    POINT p;
    chart->m_engine.ValueToPixel(&p, x, y);
    auto* element = new CPlotTextElement;
    element->m_enable = 1;
    element->m_mapMode = 0;
    element->m_font.m_height = 12;
    element->m_x = p.x + 10;
    element->m_y = p.y - 4;
    element->m_label = text;
    chart->m_elements.AddTail(element);
}
