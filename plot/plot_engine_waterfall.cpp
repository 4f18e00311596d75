// The 3-D waterfall feeds: every draw of a live spectrum pushes one row at the front of the window's
// surface; an impulse response is cut into time steps whose spectra worker threads compute into the row
// buffer, and the draws hand the finished rows to the window.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/fast_log.h"
#include "common/numeric_helpers.h"
#include "dsp/fft.h"
#include "dsp/float_array_stats.h"
#include "platform/framework/win_thread.h"
#include "plot/app_form.h"
#include "plot/plot_engine.h"

namespace {

constexpr int kMinWindowRows = 2; // the smallest row count the settings page offers
constexpr int kMinWorkFloats = 8192;
constexpr int kMinTransform = 4; // two power bins to interpolate between
constexpr int kImpulseStyle = 98; // grid, z-axis grid off, solid surface
constexpr double kLn10 = 2.30258509;

// Frequencies of the window's columns: linear, or `columns` columns per log10(xMax / xMin) decades.
std::vector<float> ColumnFrequencies(int columns, double xMin, double xMax, int log) {
    std::vector<float> f(static_cast<size_t>(std::max(columns, 0)));
    if (log) {
        const double k = columns / FastLog10(static_cast<float>(xMax / xMin));
        for (int i = 0; i < columns; ++i)
            f[i] = static_cast<float>(xMin * std::exp(kLn10 * i / k));
    } else {
        for (int i = 0; i < columns; ++i)
            f[i] = static_cast<float>(xMin + i * (xMax - xMin) / columns);
    }
    return f;
}

// The window's level scale: y min .. y max onto 0 .. 10, NaN as 0.
float ScaleToLevel(double v, double yMin, double yMax) {
    const double s = (v - yMin) * 10.0 / (yMax - yMin);
    if (!(s > 0.0))
        return 0.0f;
    return s > 10.0 ? 10.0f : static_cast<float>(s);
}

// 10 log10 of a power with the fast logarithm; NaN stays NaN (the level scale makes it 0).
double Decibels(double v) {
    return std::isnan(v) ? v : 10.0 * FastLog10(static_cast<float>(v));
}

// A response that can be cut into rows: samples, a count and a sample rate.
bool IsUsableResponse(const CPlotImpulseRecord* ir) {
    return ir && ir->m_samples && ir->m_sampleCount > 0 && ir->m_sampleRate > 0.0 && std::isfinite(ir->m_sampleRate);
}

float* NewFloats(int64_t n) {
    return new (std::nothrow) float[static_cast<size_t>(n)]();
}

} // namespace

UINT WaterfallThreadProc(LPVOID p) {
    auto* record = static_cast<CThreadParam*>(p);
    record->m_state = CThreadParam::STATE_RUNNING;
    if (record->m_stop == 0)
        static_cast<CPlotEngine*>(record->m_pOwner)
            ->ComputeWaterfallRows(record, record->m_value2, record->m_value3, record->m_threadNumber);
    record->m_state = CThreadParam::STATE_DONE;
    return 0;
}

void CPlotEngine::FeedWaterfall(CDC* dc, int left, int top, int right, int bottom) {
    if (m_viewer3D) {
        if (g_pAppForm)
            g_pAppForm->m_liveFeed = 0;
    } else if (m_waterfallLive || m_waterfallImpulse) {
        UpdateWaterfall(dc, left, top, right, bottom);
    }
}

void CPlotEngine::InvalidateWaterfallAxes() {
    if ((m_waterfallLive || m_waterfallImpulse) && g_pAppForm)
        g_pAppForm->m_axesReady = 0;
}

void CPlotEngine::UpdateWaterfall(CDC*, int, int, int, int) {
    CAppForm* form = g_pAppForm;
    if (!form)
        return;
    if (!form->m_axesReady)
        SetUpWaterfallWindow();

    CMarkerWalls& walls = form->m_walls;
    walls.m_count = 0;
    if (m_readout.m_cursorListOn && m_readout.m_cursorListX) {
        walls.m_count = std::clamp(m_readout.m_cursorListCount, 0, MARKER_WALLS_MAX);
        for (int i = 0; i < walls.m_count; ++i)
            walls.m_frequencies[i] = static_cast<float>(m_readout.m_cursorListX[i]);
    }
    form->m_helpSwitch = (m_settings3D & STYLE_HELP) ? 1 : 0;

    if (m_waterfallImpulse) {
        form->m_liveFeed = 0;
        const CPlotImpulseRecord* ir = m_impulse;
        if (ir && ir->m_validCount > 0 && IsUsableResponse(ir) && ir->m_serial != m_lastSerial) {
            StartWaterfallRun();
            return;
        }
        for (int i = 0; i < m_rowBuffer.m_rowCount; ++i)
            if (m_rowBuffer.IsRowReady(i)) {
                form->AddRow(m_rowBuffer.GetRow(i), i);
                m_rowBuffer.MarkRowConsumed(i);
            }
        return;
    }
    if (m_waterfallLive) {
        form->m_style = m_settings3D;
        form->m_liveFeed = 1;
        if (m_reductionsInvalid == 1)
            AddLiveWaterfallRow();
    }
}

void CPlotEngine::SetUpWaterfallWindow() {
    CAppForm* form = g_pAppForm;
    // A document's settings word can hold any top byte; the history needs two rows at least.
    form->m_rows = std::max(m_settings3D >> 24, kMinWindowRows);
    CMarkerWalls& walls = form->m_walls;
    if (m_waterfallImpulse) {
        form->m_xAxis.m_min = walls.m_minimum = m_state.m_xMin;
        form->m_xAxis.m_max = walls.m_maximum = m_state.m_xMax;
        form->m_xAxis.m_log = walls.m_log = m_state.m_xLog;
        form->m_yAxis.m_min = m_state.m_yMin;
        form->m_yAxis.m_max = m_state.m_yMax;
        form->m_yAxis.m_log = 0;
        form->m_zAxis.m_min = m_state.m_startTime;
        form->m_zAxis.m_max = m_state.m_endTime;
        form->m_zAxis.m_reversed = m_state.m_reverse;
        if (!(m_state.m_endTime > 0.0)) {
            const CPlotImpulseRecord* ir = m_impulse;
            if (ir && ir->m_validCount != 0)
                form->m_zAxis.m_max = ir->m_sampleRate > 0.0 ? ir->m_sampleCount / ir->m_sampleRate : 0.0;
            else
                form->m_zAxis.m_max = m_data.m_pointCount * m_xSpacing;
        }
    }
    if (m_waterfallLive) {
        form->m_rowInterval = m_refreshInterval;
        form->m_zAxis.m_min = 0.0;
        form->m_zAxis.m_max = form->m_rows * m_refreshInterval;
        form->m_xAxis.m_min = walls.m_minimum = m_view.m_xMin;
        form->m_xAxis.m_max = walls.m_maximum = m_view.m_xMax;
        form->m_xAxis.m_log = walls.m_log = m_data.m_xLog;
        form->m_yAxis.m_min = m_view.m_yMin;
        form->m_yAxis.m_max = m_view.m_yMax;
        form->m_yAxis.m_log = m_data.m_valueLogMode;
    }
}

void CPlotEngine::StartWaterfallRun() {
    CAppForm* form = g_pAppForm;
    CPlotRowBuffer& rb = m_rowBuffer;
    rb.StopWorkers();
    m_lastSerial = m_impulse->m_serial;
    rb.m_rowCount = form->m_rows;
    rb.m_rowLength = form->m_columns;
    rb.Allocate();
    form->AddRow(nullptr, 0);
    const int rows = rb.m_rowCount;
    const int workers = std::clamp(rb.m_workerCount, 0, static_cast<int>(CPlotRowBuffer::MAX_WORKERS));
    if (rows <= 0 || workers <= 0)
        return;
    const int perWorker = rows / workers;
    int s = 0;
    for (int t = 0; t < workers && s < rows; ++t) { // more workers than rows: the rest get no share
        CThreadParam& w = rb.m_workers[t];
        const int last = std::min(s + perWorker, rows - 1);
        w.m_pOwner = this;
        w.m_threadNumber = t;
        w.m_stop = 0;
        w.m_value2 = s;
        w.m_value3 = last;
        const int state = w.m_state.load();
        if (state == CThreadParam::STATE_IDLE || state == CThreadParam::STATE_DONE) {
            w.m_state = 100;
            // A thread that cannot start would leave the record "starting" and every later wait hanging.
            if (!AfxBeginThread(WaterfallThreadProc, &w))
                w.m_state = CThreadParam::STATE_IDLE;
        }
        s = last + 1;
    }
}

void CPlotEngine::AddLiveWaterfallRow() {
    CAppForm* form = g_pAppForm;
    const int channel = m_refChannel >= 0 ? m_refChannel : 0;
    const float* spectrum = GetChannelData(channel);
    const int points = AvailablePoints(spectrum);
    const double w = m_xSpacing;
    // Two points at least to interpolate between, and a spacing that places them.
    if (!spectrum || points < 2 || !(w > 0.0) || !std::isfinite(w))
        return;
    const int columns = form->m_columns;
    const double xMin = m_view.m_xMin;
    const std::vector<float> f = ColumnFrequencies(columns, xMin, m_view.m_xMax, m_data.m_xLog);
    std::vector<float> row(static_cast<size_t>(columns));
    const int lastPair = points - 2;
    int k = ClampToInt(xMin / w, 0, lastPair);
    double previous = xMin; // the column covers previous .. f(i)
    for (int i = 0; i < columns; ++i) {
        while (k < lastPair && (k + 1) * w < previous)
            ++k;
        int j = k;
        while (j < points && j * w < f[i])
            ++j;
        double v;
        if (j - k <= 1)
            v = spectrum[k] + (previous - k * w) * (spectrum[k + 1] - spectrum[k]) / w;
        else
            v = *std::max_element(spectrum + k, spectrum + j);
        if (m_data.m_valueLogMode == 1)
            v = Decibels(v);
        row[i] = ScaleToLevel(v, m_view.m_yMin, m_view.m_yMax);
        previous = f[i];
    }
    form->AddRow(row.data(), -1);
}

void CPlotEngine::ComputeWaterfallRows(CThreadParam* record, int first, int last, int) {
    if (!m_waterfallImpulse)
        return;
    const CPlotImpulseRecord* ir = m_impulse;
    if (!IsUsableResponse(ir))
        return;
    const int n = ir->m_sampleCount;
    const double fs = ir->m_sampleRate;
    // The transform takes powers of two only: the size is raised to one and the block zero-padded.
    const int m = NextPowerOfTwo(std::max(m_blockMode == 1 ? m_blockFFTSize : n, kMinTransform));
    const int half = m / 2;
    const double w = fs / m;
    const int columns = m_rowBuffer.m_rowLength;
    const int rows = m_rowBuffer.m_rowCount;
    if (columns <= 0 || rows <= 0)
        return;
    const std::vector<float> f = ColumnFrequencies(columns, m_state.m_xMin, m_state.m_xMax, m_state.m_xLog);

    const int64_t size = std::max<int64_t>({n, kMinWorkFloats, m});
    std::unique_ptr<float[]> copy(NewFloats(size));
    std::unique_ptr<float[]> work(NewFloats(size));
    std::vector<float> row;
    if (!copy || !work)
        return;
    row.resize(static_cast<size_t>(columns));
    std::memcpy(copy.get(), ir->m_samples, static_cast<size_t>(n) * sizeof(float));

    if (CAppForm* form = g_pAppForm)
        form->m_style = kImpulseStyle;

    int s0 = ClampToInt(m_state.m_startTime * fs, INT_MIN, INT_MAX);
    if (s0 >= n || s0 < 0)
        s0 = 0;
    int s1 = n - 1;
    double hop = static_cast<double>(n) / rows;
    if (m_state.m_endTime > m_state.m_startTime) {
        s1 = ClampToInt(m_state.m_endTime * fs, INT_MIN, INT_MAX);
        if (s1 >= n || s1 < 0)
            s1 = n - 1;
        hop = static_cast<double>(s1 - s0) / rows;
    }
    if (first < 0 || first >= rows)
        first = 0;
    if (last < 0 || last >= rows)
        last = rows - 1;

    const float* p = work.get();
    const int lastPair = half - 2;
    double g = 0.0;
    for (int r = first; r <= last; ++r) {
        if (record->m_stop == 1 || !m_waterfallImpulse)
            return;
        const int64_t step = ClampToInt(r * hop + s0, 0, n);
        if (m_blockMode != 1) { // the response from this time on: a decay picture
            const int cut = static_cast<int>(std::min<int64_t>(step, n));
            std::fill(work.get(), work.get() + cut, 0.0f);
            std::memcpy(work.get() + cut, copy.get() + cut, static_cast<size_t>(n - cut) * sizeof(float));
            std::fill(work.get() + n, work.get() + size, 0.0f);
            FFTPowerPhaseSpectrum(work.get(), m);
            if (m_normalise == 1) {
                if (g == 0.0)
                    g = 1.0 / FloatArrayMax(work.get(), half);
                ScaleFloatArray(work.get(), half, g);
            }
        } else { // a window sliding along the response
            const int64_t a = step;
            const int64_t e = std::min<int64_t>({a + m, n, s1});
            const int64_t count = e - a;
            std::fill(work.get(), work.get() + size, 0.0f);
            if (count > 0)
                std::memcpy(work.get(), copy.get() + a, static_cast<size_t>(count) * sizeof(float));
            FFTPowerPhaseSpectrum(work.get(), m);
            if (m_normalise == 1) {
                if (g == 0.0) {
                    const int b0 = ClampToInt(m_state.m_xMin / w, 0, half - 1);
                    const int b1 = ClampToInt(m_state.m_xMax / w, 0, half - 1);
                    g = 1.0 / FloatArrayMax(work.get() + b0, std::max(b1 - b0 + 1, 0));
                }
                ScaleFloatArray(work.get(), half, g);
            }
        }
        int k = ClampToInt(m_state.m_xMin / w, 0, lastPair);
        for (int i = 0; i < columns; ++i) {
            while (k < lastPair && (k + 1) * w < f[i])
                ++k;
            double v = p[k] + (f[i] - k * w) * (p[k + 1] - p[k]) / w;
            v = m_state.m_levelDB == 1 ? Decibels(std::fabs(v)) : std::sqrt(std::fabs(v));
            row[i] = ScaleToLevel(v, m_state.m_yMin, m_state.m_yMax);
        }
        const int index = m_state.m_reverse ? rows - 1 - r : r;
        if (index >= 0)
            m_rowBuffer.StoreRow(row.data(), index);
    }
}
