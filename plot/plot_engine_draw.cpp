// Drawing the chart's data: hold, columns and reductions, curves with their traces and markers, level
// bars, harmonic, product and trigger markers, the cursor with its read-outs, the cursor list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/fast_log.h"
#include "common/numeric_helpers.h"
#include "platform/system/messages.h"
#include "platform/system/threads.h"
#include "plot/measure_rect.h"
#include "plot/plot_engine.h"
#include "plot/styles/markers.h"
#include "settings/vectorscope_settings.h"

namespace {

constexpr int kNotFilled = -0x7F7F7F7F; // first int of a point array that holds no columns yet
// Enough for a plot up to 8190 pixels wide, as the two edge columns count too; beyond that
// EnsureColumnCapacity replaces the buffer.
constexpr int kFirstColumnBufferFloats = 8192;

// The caller owns the array and frees it with delete[]. The count must be at least 1, because the
// mark goes into the first point.
POINT* NewPointArray(int count) {
    POINT* p = new POINT[static_cast<size_t>(count)]();
    p[0].x = kNotFilled;
    return p;
}

// Holds the owner's lock (the measurement engine's display lock) while the reductions read the arrays.
struct OptionalLock {
    CRITICAL_SECTION* cs;
    // A null section is allowed and turns both ends into no-ops, so the caller need not branch
    // when no lock was supplied.
    explicit OptionalLock(CRITICAL_SECTION* c) : cs(c) {
        if (cs)
            EnterCriticalSection(cs);
    }
    ~OptionalLock() {
        if (cs)
            LeaveCriticalSection(cs);
    }
};

// Indexed by product order minus 1, so the table serves orders 1 to 6.
const COLORREF kOrderColors[6] = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                  RGB(255, 255, 0), RGB(0, 255, 255), RGB(128, 128, 0)};

} // namespace

// Tells how many samples may be read from an array, recognising it by its address, since some
// arrays can be shorter than the point count. ReduceColumns clamps its range with the result and
// gives up when it is below 1.
int CPlotEngine::AvailablePoints(const float* data) const {
    const int n = m_data.m_pointCount;
    if (data == m_holdBuffer)
        return std::min(n, m_holdCapacity);
    for (const CPlotCurveResult& r : m_results)
        if (data == r.m_bandValues)
            return std::min(n, PLOT_BAND_VALUES);
    if (m_bandDisplayMode && m_extBandValues && data >= m_extBandValues)
        return std::min(n, m_extBandCount);
    return n;
}

// Makes room for the plot width plus the two edge columns. The capacity grows but does not shrink:
// width 600 gives 602 slots, and a later width of 500 keeps them. Growing frees the point arrays
// without copying them, so Draw has to create and fill them again; it must therefore run before
// Draw touches columns or reductions.
void CPlotEngine::EnsureColumnCapacity(int width) {
    if (m_columnCapacity < width + 2) {
        // These arrays are sized from the same capacity, so they go together. The null pointers
        // are what tells Draw to allocate anew.
        for (int i = 0; i < PLOT_MAX_CHANNELS; ++i) {
            delete[] m_curvePoints[i];
            delete[] m_curveBandPoints[i];
            m_curvePoints[i] = m_curveBandPoints[i] = nullptr;
        }
        delete[] m_specialColumnPoints;
        delete[] m_specialBandPoints;
        delete[] m_specialColumnValues;
        delete[] m_columns;
        m_specialColumnPoints = m_specialBandPoints = m_columns = nullptr;
        m_specialColumnValues = nullptr;
        m_columnsInvalid = 1;
        m_columnCapacity = width + 2;
    }
    // Also covers the first draw, and sets the flag because a zeroed array holds no columns yet.
    if (!m_columns) {
        m_columns = new POINT[static_cast<size_t>(m_columnCapacity)]();
        m_columnsInvalid = 1;
    }
    // The column counts are sized by the point count elsewhere; they must also cover the plot width.
    if (m_columnCountsCapacity < m_columnCapacity) {
        delete[] m_columnCounts;
        m_columnCountsCapacity = m_columnCapacity;
        m_columnCounts = new int[static_cast<size_t>(m_columnCountsCapacity)]();
    }
    // Replaces just the buffers that exist and are too small; Draw allocates the missing ones for
    // the channels it handles.
    for (int i = 0; i < PLOT_MAX_CHANNELS; ++i)
        if (m_columnBuffers[i] && m_columnBufferSize[i] < m_columnCapacity) {
            delete[] m_columnBuffers[i];
            m_columnBuffers[i] = new float[static_cast<size_t>(m_columnCapacity)]();
            m_columnBufferSize[i] = m_columnCapacity;
        }
}

// Reduces one curve into its points (and the band points in reduction mode 3) and its column values.
void CPlotEngine::ReduceCurve(POINT* points, POINT* band, float* values, const float* data, int first,
                              int last) {
    // Mode 3 shows the span of a column, so the curve is reduced twice: minimum with mode 4, then
    // maximum with mode 5. Both passes write into points, so the first result must be copied out
    // before the second starts. A column at x 40 with minimum at pixel 90 and maximum at 70
    // becomes (40, 90), (40, 70). Afterwards points and values hold the maxima.
    if (m_reductionMode == 3) {
        ReduceColumns(m_columnCounts, points, data, values, m_columnCount, first, last, 4);
        for (int k = 0; k < m_columnCount; ++k) {
            band[2 * k] = points[k];
            band[2 * k + 1].x = points[k].x;
        }
        ReduceColumns(m_columnCounts, points, data, values, m_columnCount, first, last, 5);
        for (int k = 0; k < m_columnCount; ++k)
            band[2 * k + 1].y = points[k].y;
    } else {
        // The band points are left untouched here, and DrawCurveLine does not use them outside
        // mode 3.
        ReduceColumns(m_columnCounts, points, data, values, m_columnCount, first, last, m_reductionMode);
    }
}

// Draws a curve with the pen already in the DC, over its stored traces when asked to. In reduction
// mode 3 it takes the band, which has two points per column, so the polyline runs through both
// minimum and maximum.
void CPlotEngine::DrawCurveLine(CDC* dc, const POINT* points, const POINT* band, CTraceHistory* trace,
                                COLORREF color, bool storeTrace) {
    const bool bands = m_reductionMode == 3;
    const int count = bands ? 2 * m_columnCount : m_columnCount;
    if (storeTrace && trace) {
        CPen* current = dc->GetCurrentPen();
        // The older traces are drawn before the current curve is added, so the history does not
        // yet contain it, and the fresh line comes out on top.
        trace->Draw(dc, count, color, m_colors.GetColor(0), m_persistColorMode);
        trace->Add(bands ? static_cast<const void*>(band) : static_cast<const void*>(points));
        // Puts the caller's pen back, so the polyline does not depend on what the trace drawing
        // selected.
        dc->SelectObject(current);
    }
    if (count > 0)
        dc->Polyline(bands ? band : points, count);
}

// Runs the whole data pass: checks, plot rectangle and scales, then either a special display that
// ends the draw or the normal path of hold, columns, reductions, curves and overlays. Columns and
// reductions are kept between draws and redone when their flags ask for it. The DC state is saved
// at the start and restored on each way out, and m_drawNesting must go back down there too, so a
// new early exit has to use finish.
int CPlotEngine::Draw(CDC* dc, int left, int top, int right, int bottom) {
    if (!m_thread) {
        m_thread = GetCurrentThread();
        m_threadId = GetCurrentThreadId();
    }
    ++m_drawNesting;
    const int saved = dc->SaveDC();
    // Shared ending of the early exits. The hook runs before RestoreDC, so it sees the DC as the
    // drawing left it, and still inside the nesting count. Polar, spectrogram and vectorscope
    // displays pass false and get no OnPlotDrawn from here.
    auto finish = [&](bool hook) {
        ++m_drawCount;
        if (hook && m_owner)
            OnPlotDrawn(dc, left, top, right, bottom);
        dc->RestoreDC(saved);
        --m_drawNesting;
        return 0;
    };
    // A spectrogram's picture of a whole signal needs no curve.
    const bool picture = m_spectrogramMode && m_spectrogram.m_pictureMode;
    if (picture) {
        // Clears the reference and the enabled count, and skips the test for channel data that
        // would end the draw for lack of a curve.
        m_refChannel = -1;
        m_enabledCount = 0;
    } else if (!GetChannelData(0) || m_data.m_pointCount < 1) {
        return finish(true);
    }
    if (m_refChannel < -1 || m_refChannel > 128)
        return finish(true);
    const int channels = EnabledChannelLimit();
    m_drawnChannelCount = m_channelCount;
    for (int c = 0; c < channels; ++c)
        if (!m_columnBuffers[c]) {
            // Zeroed buffers of a fixed first size are made here because the plot width is not
            // known until SetPlotRect has run.
            m_columnBufferSize[c] = kFirstColumnBufferFloats;
            m_columnBuffers[c] = new float[kFirstColumnBufferFloats]();
        }
    SetPlotRect(left, top, right, bottom);
    // Needs m_plot from the line above. A plot 400 pixels high from 1 to 100 spans two decades,
    // which gives 200 pixels per decade.
    m_yPixelsPerDecade = (m_plot.bottom - m_plot.top) / std::log10(m_view.m_yMax / m_view.m_yMin);
    if (m_polarMode) {
        DrawPolar(dc, left, top, right, bottom);
        return finish(false);
    }
    FeedWaterfall(dc, left, top, right, bottom);
    if (m_spectrogramMode) {
        DrawSpectrogram(dc, CRect(left, top, right, bottom));
        return finish(false);
    }
    SetPlotRect(left, top, right, bottom);
    if (m_vectorscopeSettings && m_vectorscopeSettings->active) {
        DrawVectorscope(dc);
        return finish(false);
    }
    // At least 1, so a plot squeezed to nothing still yields a valid column capacity of 3.
    const int width = std::max(m_plot.right - m_plot.left, 1);
    m_xPixelsPerDecade = width / FastLog10(static_cast<float>(m_view.m_xMax / m_view.m_xMin));
    int first = 0, last = 0;
    GetVisibleRange(&first, &last, m_xArray != nullptr);
    // Band bars and level tables replace the curves, so the draw ends before hold and columns are
    // touched.
    if (m_bandBarMode == 1 || m_levelTableMode > 0 || m_bandDisplayMode) {
        DrawBandBars(dc);
        DrawBars(dc);
        return finish(true);
    }
    const int points = m_data.m_pointCount;

    // Hold
    if (m_holdCapacity < points) {
        // A grown buffer loses what was held. Its new memory is uninitialised, so InitHoldBuffer
        // has to run before the loops below compare against it, and after the capacity is set.
        delete[] m_holdBuffer;
        m_holdCapacity = points;
        m_holdBuffer = new float[static_cast<size_t>(points)];
        InitHoldBuffer();
    }
    const float* ref = GetChannelData(m_refChannel);
    if ((m_curveMode == 1 || m_curveMode == 2) && ref) {
        // Mode 0 keeps the highest sample per point, mode 1 the lowest: held 3 and new 5 give 5 or
        // 3. Folding in the same data twice changes nothing, so a mere repaint does not disturb
        // the hold.
        if (m_holdMode == 0)
            for (int i = 0; i < points; ++i)
                m_holdBuffer[i] = std::max(m_holdBuffer[i], ref[i]);
        else if (m_holdMode == 1)
            for (int i = 0; i < points; ++i)
                m_holdBuffer[i] = std::min(m_holdBuffer[i], ref[i]);
    }

    // Columns
    EnsureColumnCapacity(width);
    // Columns built for another plot width or x range no longer lie under their samples' x (their edges
    // are the pixels of the first and last point): they and the reductions on them are made anew.
    if (m_columnCount > 1 && points > 0 &&
        (m_columns[0].x != XToPixel(GetXValue(0)) ||
         m_columns[m_columnCount - 1].x != XToPixel(GetXValue(points - 1))))
        m_columnsInvalid = m_reductionsInvalid = 1;
    // Taken once, after the checks that can set the flag, so that channels and special curve
    // follow the same decision.
    const bool columnsInvalid = m_columnsInvalid != 0;
    if (columnsInvalid)
        BuildPixelColumns(m_columnCounts, m_columns, &m_columnCount, width, m_xSpacing, first, last,
                          m_xArray);
    // Compared before the new depth is stored; the other way round a change would go unnoticed.
    const bool depthChanged = m_persistDepth != m_lastPersistDepth;
    m_lastPersistDepth = m_persistDepth;
    // Matches the point arrays made below with 2 * m_columnCapacity, and must stay in step with
    // them, as Add gets a pointer without a length. With 602 slots and 8 bytes per POINT this is
    // 9632 bytes.
    const int traceBytes = m_columnCapacity * 2 * static_cast<int>(sizeof(POINT));

    // Channel reductions
    if (m_curveMode != 1 && ref) {
        // Covers the reductions of the channels and is released before the channel curves are
        // drawn.
        OptionalLock lock(m_externalLock);
        for (int c = 0; c < channels; ++c) {
            const float* data = GetChannelData(c);
            if (m_channelOn[c] != 1 || !data)
                continue;
            // Allocated when a channel is first shown, or again after EnsureColumnCapacity freed
            // the arrays. Two points per column leave room for the band of mode 3.
            if (!m_curvePoints[c]) {
                m_curvePoints[c] = NewPointArray(2 * m_columnCapacity);
                m_curveBandPoints[c] = NewPointArray(2 * m_columnCapacity);
                if (m_persistDepth >= 1)
                    m_traces[c].Init(m_persistDepth, traceBytes);
            }
            // Stored traces carry the pixel positions of the old columns, so the history is set up
            // again when the columns or the depth change.
            if (m_persistDepth >= 1 && (depthChanged || columnsInvalid))
                m_traces[c].Init(m_persistDepth, traceBytes);
            // Supplies the x of the points, because the reduction writes y alone. The mark catches
            // a channel whose array is new while the shared columns are still valid.
            if (columnsInvalid || m_curvePoints[c][0].x == kNotFilled)
                std::copy(m_columns, m_columns + m_columnCount, m_curvePoints[c]);
            if (m_reductionsInvalid)
                ReduceCurve(m_curvePoints[c], m_curveBandPoints[c], m_columnBuffers[c], data, first, last);
        }
    }

    // Channel curves
    CPen* oldPen = dc->GetCurrentPen();
    if (m_curveMode != 1 && ref) {
        for (int c = 0; c < channels; ++c) {
            const float* data = GetChannelData(c);
            if (m_channelOn[c] != 1 || !data || !m_curvePoints[c])
                continue;
            CLineStyle& style = m_curveStyles[c];
            dc->SelectObject(&style.m_pen);
            dc->SetBkColor(m_colors.GetColor(0));
            POINT p0;
            ValueToPixel(&p0, first * m_xSpacing, ScaleValue(data[first]));
            dc->MoveTo(p0);
            // Draws a box at the samples themselves instead of a line through the reduced columns.
            if (m_readout.m_markersOnly) {
                const float* base = m_yData;
                for (int i = 0; i < points; ++i) {
                    // Without an x array or a data base the point's own x and sample.
                    const double x = m_xArray ? m_xArray[i] : GetXArrayValue(i);
                    const float v = base ? base[i] : data[i];
                    POINT p;
                    ValueToPixel(&p, x, ScaleValue(v));
                    DrawMarker(dc, p.x, p.y, 4, MARKER_BOX_FILLED);
                }
            } else if (!m_readout.m_noLine) {
                DrawCurveLine(dc, m_curvePoints[c], m_curveBandPoints[c], &m_traces[c], style.m_color,
                              m_persistDepth >= 1);
            }
            DrawCurveMarkers(dc, style.m_marker, m_curvePoints[c]);
            AnalyseCurve(GetCurveOfChannel(c));
            dc->SelectObject(oldPen);
        }
    }

    // Special curve
    if (m_curveMode == 1 || m_curveMode == 2) {
        dc->SelectObject(&m_defaultStyle.m_pen);
        dc->SetBkColor(m_colors.GetColor(0));
        // One test is enough, since the three arrays are allocated here together and freed
        // together in EnsureColumnCapacity.
        if (!m_specialColumnPoints) {
            m_specialColumnPoints = NewPointArray(2 * m_columnCapacity);
            m_specialBandPoints = NewPointArray(2 * m_columnCapacity);
            m_specialColumnValues = new float[static_cast<size_t>(m_columnCapacity)]();
        }
        // Hold mode 2 shows the data of the special curve itself, lower modes show the hold
        // buffer, and higher ones give null, so nothing is drawn.
        const float* data = m_holdMode == 2 ? GetCurveData(GetCurveOfChannel(PLOT_SPECIAL_CURVE))
                                            : (m_holdMode < 2 ? m_holdBuffer : nullptr);
        m_specialData = const_cast<float*>(data);
        if (data) {
            if (columnsInvalid || m_specialColumnPoints[0].x == kNotFilled)
                std::copy(m_columns, m_columns + m_columnCount, m_specialColumnPoints);
            if (m_reductionsInvalid)
                ReduceCurve(m_specialColumnPoints, m_specialBandPoints, m_specialColumnValues, data, first,
                            last);
            POINT p0;
            ValueToPixel(&p0, first * m_xSpacing, ScaleValue(data[first]));
            dc->MoveTo(p0);
            // Depth -1 keeps a history for the special curve alone. It can borrow the first
            // channel's slot, because channels store traces from depth 1 upwards and the two cases
            // exclude each other.
            if (m_persistDepth == -1 && (depthChanged || columnsInvalid))
                m_traces[0].Init(1, traceBytes);
            DrawCurveLine(dc, m_specialColumnPoints, m_specialBandPoints, &m_traces[0],
                          m_defaultStyle.m_color, m_persistDepth == -1);
            DrawCurveMarkers(dc, m_defaultStyle.m_marker, m_specialColumnPoints);
            AnalyseCurve(GetCurveOfChannel(PLOT_SPECIAL_CURVE));
        }
    }
    dc->SelectObject(oldPen);
    dc->SetBkColor(m_colors.GetColor(1));
    // Cleared after both the channels and the special curve have used them. The early exits above
    // do not get here, so pending work stays flagged for the next full draw.
    m_columnsInvalid = m_reductionsInvalid = 0;
    // Called before bars, markers and cursor, which therefore lie on top of whatever the hook
    // paints.
    if (m_owner)
        OnPlotDrawn(dc, left, top, right, bottom);

    DrawBars(dc);
    dc->SetBkColor(m_colors.GetColor(2));
    // Falls back to the first curve when the chosen one is gone, before the markers and the cursor
    // read it.
    if (m_cursorCurve >= GetCurveCount())
        m_cursorCurve = 0;
    if (!m_bandBarMode)
        DrawAnalysisMarkers(dc);
    dc->SetBkColor(m_colors.GetColor(1));
    DrawTriggerMarker(dc);
    DrawCursor(dc);
    DrawMeasureRect(dc);
    if (m_overlays) {
        m_legend.m_background = m_colors.GetColor(0);
        m_legend.Draw(dc, CRect(m_plot));
    }
    ++m_drawCount;
    dc->RestoreDC(saved);
    --m_drawNesting;
    return 0;
}

// Marks the harmonics and products in the results of the cursor's curve. Both groups go through
// place for their position, and their counts are clamped to the table sizes, so a setting that is
// too large cannot read past the end.
void CPlotEngine::DrawAnalysisMarkers(CDC* dc) {
    if (m_cursorCurve < 0 || m_cursorCurve >= PLOT_MAX_CHANNELS)
        return;
    const CPlotCurveResult& r = m_results[m_cursorCurve];
    const double ymin = m_view.m_yMin, ymax = m_view.m_yMax;
    // Returns false for a line with no positive bin or with x outside the view; the negated tests
    // also reject NaN. A level outside the y range is pulled to the edge and reported through
    // inRange: with y minimum -120, a level of -130 is placed at -120.
    auto place = [&](const CPlotSpectralLine& line, POINT* p, bool* inRange) {
        const double x = line.m_bin * m_xSpacing;
        if (!(line.m_bin > 0) || !(x >= m_view.m_xMin && x <= m_view.m_xMax))
            return false;
        double level = line.m_level;
        *inRange = level >= ymin && level <= ymax;
        level = std::clamp(level, ymin, ymax);
        ValueToPixel(p, x, level);
        return true;
    };
    if (m_readout.m_harmonicsOn) {
        CFont* oldFont = dc->SelectObject(&m_fontReadout);
        CPen pen(PS_SOLID, 1, m_colors.GetColor(6));
        CBrush fill(m_colors.GetColor(5));
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&fill);
        const int count = std::clamp(m_readout.m_harmonicCount, 0, PLOT_HARMONICS);
        for (int i = 0; i < count; ++i) {
            POINT p;
            bool inRange = false;
            if (!place(r.m_harmonics[i], &p, &inRange))
                continue;
            // The selection is a bit mask over the index i: bit 1 shows odd indices, bit 2 even
            // ones, and 3 shows both.
            const bool odd = (i & 1) != 0;
            if (!((m_readout.m_harmonicSelection & 1) && odd) &&
                !((m_readout.m_harmonicSelection & 2) && !odd))
                continue;
            dc->Rectangle(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
            // A line pulled to the edge keeps its box but gets no stem or text, as the box no
            // longer stands at its level.
            if (!inRange)
                continue;
            dc->MoveTo(p);
            dc->LineTo(p.x, p.y - 20);
            CString text;
            // Turns the dB distance from the peak into a percentage: 40 dB below it gives 100 *
            // 10^-2 = 1%.
            if (m_readout.m_peakAsRatio)
                text = FormatSignificant(100.0 * std::pow(10.0, (r.m_harmonics[i].m_level - r.m_peak) * 0.05),
                                         2) +
                       "%";
            else
                text.Format("%3.1f", static_cast<double>(r.m_harmonics[i].m_level));
            dc->SetBkColor(m_colors.GetColor(5));
            RECT box{p.x - 4, p.y - 30, p.x + 4, p.y - 40};
            dc->DrawText(text, &box, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
        }
        // The pen and brush are locals, so the old objects must be back in the DC before this
        // block ends.
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldFont);
    }
    if (m_readout.m_productsOn) {
        // The hollow brush leaves the curve visible inside the boxes.
        CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        CPen* oldPen = dc->GetCurrentPen();
        const int count = std::clamp(m_readout.m_productCount, 0, PLOT_PRODUCTS);
        for (int j = 0; j < count; ++j) {
            POINT p;
            bool inRange = false;
            // inRange is not looked at for products: one beyond the y range still gets its box at
            // the edge.
            if (!place(r.m_products[j], &p, &inRange))
                continue;
            // The order must lie between 1 and 6 to stay inside the colour table.
            CPen pen(PS_SOLID, 2, kOrderColors[GetProductOrder(j) - 1]);
            dc->SelectObject(&pen);
            dc->Rectangle(p.x - 4, p.y - 4, p.x + 4, p.y + 4);
            // The pen dies at the end of this pass, so it must leave the DC first.
            dc->SelectObject(oldPen);
        }
        dc->SelectObject(oldBrush);
    }
}

// Converts the trigger level to the scale of the y axis and sets the matching unit, which must not
// be null. On a log scale 0.1 becomes -20 dB.
double CPlotEngine::TriggerDisplayLevel(CString* unit) const {
    if (m_data.m_valueLogMode == 1) {
        *unit = "dB";
        return 20.0 * std::log10(m_readout.m_triggerLevel);
    }
    *unit = "";
    return m_readout.m_triggerLevel;
}

// Draws the trigger diamond on the left plot edge and, as a side effect, records in m_triggerHover
// whether the mouse is over it. The result is thus as fresh as the last draw.
void CPlotEngine::DrawTriggerMarker(CDC* dc) {
    if (!m_readout.m_triggerOn)
        return;
    CString unit;
    const double level = TriggerDisplayLevel(&unit);
    POINT p;
    // Just p.y is used; the marker stays on the plot's left edge wherever x 0 lies.
    ValueToPixel(&p, 0, level);
    const int size = m_readout.m_triggerMarkerSize;
    const int y = p.y, x = m_plot.left;
    // The hit area is a square reaching size pixels to each side: size 6 covers 13 by 13 pixels.
    const bool hovered = std::abs(m_mouse.x - x) <= size && std::abs(m_mouse.y - y) <= size;
    m_readout.m_triggerHover = hovered ? 1 : 0;
    // Hovering wins over the trigger mode; modes other than 2, 3 and 4 keep this default.
    int role = 31;
    if (hovered)
        role = 32;
    else if (m_readout.m_triggerMode == 3)
        role = 34;
    else if (m_readout.m_triggerMode == 2)
        role = 33;
    else if (m_readout.m_triggerMode == 4)
        role = 35;
    CPen pen(PS_SOLID, 2, m_colors.GetColor(role));
    CPen* oldPen = dc->SelectObject(&pen);
    DrawMarker(dc, x, y, size, MARKER_DIAMOND);
    if (hovered) {
        dc->MoveTo(x + 2 * size, y);
        dc->LineTo(x + size, y);
        CString text;
        text.Format("Trigger %s %3.3g%s", m_readout.m_triggerText.GetString(), level, unit.GetString());
        CFont* oldFont = dc->SelectObject(&m_fontReadout);
        RECT box{x + 2 * size, y - 10, x + 2 * size + 4, y + 20};
        dc->DrawText(text, &box, DT_NOCLIP);
        dc->SelectObject(oldFont);
    }
    dc->SelectObject(oldPen);
}

CString CPlotEngine::NoteReadoutText(double x) {
    CString text;
    if (!(x > 0.0) || !std::isfinite(x))
        return text; // no note below 0 Hz
    // Two characters per name, padded with a blank, so the index is simply doubled. The names
    // follow the German style, where B is the semitone below H.
    static const char kNames[] = "C C#D D#E F F#G G#A B H C ";
    // Counts semitones from 261.626 Hz; the factor is the reciprocal of that frequency. The clamp
    // bounds n before it is used as an integer.
    const int n = ClampToInt(12.0 * std::log2(x * 0.003822250082178377), -100000, 100000);
    const double note = 261.626 * std::pow(2.0, n / 12.0);
    // The remainder is negative for notes below the reference, so 12 is added: n = -1 gives 11,
    // which is H.
    const int index = ((n % 12) + 12) % 12;
    const char name[3] = {kNames[2 * index], kNames[2 * index + 1], 0};
    double deviation = 100.0 * (x - note) / note;
    // A semitone up is 5.946% and a semitone down 5.613%, so each direction has its own divisor
    // and a full step comes out as 100 or -100.
    deviation /= deviation > 0 ? 0.05946309435929997 : 0.05612568731831069;
    text.Format("%s %3.1f%% (%4.1fHz)", name, deviation, note);
    return text;
}

// Converts the mouse position to axis values, draws the cursor with its read-outs and the listed
// cursors, and leaves the position in m_cursorX and m_cursorY. Those two are set even when nothing
// is drawn; with the cursor off they hold the plain mouse position.
void CPlotEngine::DrawCursor(CDC* dc) {
    float fx, fy;
    PixelToValue(m_mouse, &fx, &fy);
    double x = fx;
    if (m_columnBuffers[1])
        m_cursorChannel1 = GetColumnValueAt(fx, m_columnBuffers[1]);
    CBrush* oldBrush = dc->SelectObject(&m_redBrush);
    double value = fy;
    const bool inside = m_mouse.x >= m_plot.left && m_mouse.x < m_plot.right && m_mouse.y >= m_plot.top &&
                        m_mouse.y < m_plot.bottom;
    // The spacing is a divisor below, so it has to be positive.
    if (m_readout.m_cursorOn && m_xSpacing > 0.0 && m_bandBarMode == 0) {
        value = GetCurveValueAtX(m_cursorCurve, fx);
        if (x < m_view.m_xMin) {
            x = m_view.m_xMin;
            value = GetCurveValueAtX(m_cursorCurve, static_cast<float>(x));
        }
        if (x > m_view.m_xMax)
            x = m_view.m_xMax;
        // Snaps x down to a sample: with spacing 2.5, x 11 gives index 4 and so position 10.
        const double index = std::trunc(x / m_xSpacing);
        POINT cp;
        ValueToPixel(&cp, index * m_xSpacing, value);
        const int n = m_data.m_pointCount;
        // An x array may cover less than the view; outside its first and last entry there is no
        // curve to read.
        const bool valid = !m_xArray || (n > 0 && x >= m_xArray[0] && x <= m_xArray[n - 1]);
        if (!valid)
            value = m_view.m_yMin;
        // The strict limits on x also drop a position that was clamped to the edge above.
        if (inside && valid && x > m_view.m_xMin && x < m_view.m_xMax && cp.y >= m_plot.top &&
            cp.y <= m_plot.bottom) {
            // The small box sits on the curve at the mouse's x, while the cross hair runs through
            // the mouse itself.
            dc->Rectangle(m_mouse.x - 4, cp.y - 4, m_mouse.x + 4, cp.y + 4);
            CPen* oldPen = dc->SelectObject(&m_crossPen);
            dc->MoveTo(m_mouse.x, m_plot.bottom);
            dc->LineTo(m_mouse.x, m_plot.top);
            dc->MoveTo(m_plot.left, m_mouse.y);
            dc->LineTo(m_plot.right, m_mouse.y);
            dc->SelectObject(oldPen);
            CString text;
            if (m_data.m_yLog)
                text = FormatTickValue(value, value);
            else
                text.Format("%3.1f", value);
            dc->SetBkColor(m_colors.GetColor(2));
            CFont* oldFont = dc->SelectObject(&m_fontReadout);
            DrawReadoutLabel(dc, m_mouse.x, cp.y, 20, text);
            dc->SelectObject(oldFont);
        }
        if (m_readout.m_noteOn && x >= m_view.m_xMin && inside) {
            const CString note = NoteReadoutText(x);
            if (!note.IsEmpty()) {
                dc->SetBkColor(m_colors.GetColor(11));
                CFont* oldFont = dc->SelectObject(&m_fontReadout);
                DrawReadoutLabel(dc, m_mouse.x, cp.y, 20, note);
                dc->SelectObject(oldFont);
            }
        }
    }
    // The listed cursors have fixed x values and do not depend on the mouse or on m_cursorOn.
    // Entries on or outside the view limits are skipped.
    if (m_readout.m_cursorListOn && m_readout.m_cursorListX) {
        dc->SetBkColor(m_colors.GetColor(11));
        CPen pen(PS_SOLID, 1, m_colors.GetColor(12));
        CPen* oldPen = dc->SelectObject(&pen);
        CFont* oldFont = dc->SelectObject(&m_fontReadout);
        for (int i = 0; i < m_readout.m_cursorListCount; ++i) {
            const float lx = static_cast<float>(m_readout.m_cursorListX[i]);
            if (!(lx > m_view.m_xMin && lx < m_view.m_xMax))
                continue;
            const double v = GetCurveValueAtX(m_cursorCurve, lx);
            POINT p;
            ValueToPixel(&p, lx, v);
            CString text;
            text.Format("%3.1f", v);
            DrawReadoutLabel(dc, p.x, p.y, 20, text);
            DrawMarker(dc, p.x, p.y, 3, MARKER_CROSS);
        }
        dc->SelectObject(oldFont);
        dc->SelectObject(oldPen);
    }
    dc->SelectObject(oldBrush);
    m_cursorX = x;
    m_cursorY = value;
}

// The corners in axis values are the master and the pixel corners are derived from them on each
// draw, so the rectangle keeps its place on the data when the view or plot size changes.
void CPlotEngine::DrawMeasureRect(CDC* dc) {
    CMeasureRect* m = m_measureRect;
    if (!m || !m->m_shown)
        return;
    // While the user drags a handle the pixel corners are the user's; an unset rectangle has none.
    if (!m->CornersUnset() && !m->m_dragPart) {
        POINT a, b;
        ValueToPixel(&a, m->m_x1, m->m_y1);
        ValueToPixel(&b, m->m_x2, m->m_y2);
        m->m_rect.SetRect(a, b);
    }
    // Set anew on each draw, so a changed colour setting takes effect with the next repaint.
    m->m_style.m_colorIndex = m_colors.GetColorIndex(15);
    m->Draw(dc);
}
