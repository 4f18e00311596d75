// The chart frame: margins, plot background, logo, scales, titles and the frame around the plot.
#include <algorithm>
#include <cmath>

#include "plot/plot_engine.h"
#include "plot/plot_logo.h"
#include "plot/styles/plot_ticks.h"

CString CPlotEngine::FormatTickValue(double v, double step) {
    CString t;
    if (step >= 1.0) {
        const double s = v >= 0 ? v + 0.5 : v - 0.5;
        if (!std::isfinite(s)) { // a sample value from a file: no integer to take
            t.Format("%.1f", v);
            return t;
        }
        const long long r = TruncToInt64(s);
        if (s >= 1000.0 && s < 9e15 && std::llabs(r - 1000 * TruncToInt64(s / 1000.0)) <= 1)
            t.Format("%lldk", r / 1000);
        else if (step >= 10.0)
            t.Format("%lld", r);
        else
            t.Format("%.1f", v);
        return t;
    }
    if (step >= 0.1)
        t.Format("%.1f", v);
    else if (step >= 0.01)
        t.Format("%.2f", v);
    else if (step >= 0.001)
        t.Format("%.3f", v);
    else if (step >= 0.0001)
        t.Format("%.4f", v);
    else
        t.Format("%0.4G", v);
    return t;
}

void CPlotEngine::HandOverToSpectrogram() {
    CSpectrogram& s = m_spectrogram;
    s.m_paletteMode = m_spectrogramColor;
    if (s.m_pictureMode)
        return; // a picture of a whole signal stays as it was made
    CSpectrogramImage next = s;
    next.m_freqMapping.m_min = m_view.m_xMin;
    next.m_freqMapping.m_max = m_view.m_xMax;
    next.m_levelMapping.m_min = m_view.m_yMin;
    next.m_levelMapping.m_max = m_view.m_yMax;
    next.m_N = m_blockFFTSize;
    next.m_freqMapping.m_log = m_data.m_xLog;
    if (next.m_sampleCount > 0 && next.m_sampleRate > 0) {
        const double length = next.m_sampleCount / next.m_sampleRate;
        next.m_timeMapping.m_min = std::max(0.0, m_state.m_startTime);
        next.m_timeMapping.m_max = m_state.m_endTime < 0 ? length : std::min(m_state.m_endTime, length);
    } else {
        const int pixels =
            next.m_direction_mode == 0 ? m_plot.bottom - m_plot.top : m_plot.right - m_plot.left;
        next.m_timeMapping.m_min = 0.0;
        next.m_timeMapping.m_max = pixels * m_refreshInterval;
    }
    next.m_sampleRate = m_impulse ? m_impulse->m_sampleRate : -1.0;
    next.m_sampleCount = m_impulse ? m_impulse->m_sampleCount : 0;
    next.m_value1 = m_impulse ? m_impulse->m_serial : 0;
    const float* samples = m_impulse ? m_impulse->m_samples : nullptr;
    // The workers read the set-up and the samples while they draw: they change only while none runs
    // (a changed set-up makes the next draw compute the picture again).
    if (!next.equals(s) || samples != s.m_samples) {
        s.StopThreads();
        static_cast<CSpectrogramImage&>(s) = next;
        s.m_samples = samples;
    }
}

void CPlotEngine::DrawFrame(CDC* dc, int left, int top, int right, int bottom) {
    ++m_frameNesting;
    const int saved = dc->SaveDC();
    m_secondYAxis = 0;
    m_yAxisKind = 3;
    if (m_spectrogramMode) { // the right scale carries the spectrogram's time or frequency
        m_secondYAxis = 1;
        m_yAxisKind = m_spectrogram.m_direction_mode == 1 ? 5 : 1;
    }
    SetPlotRect(left, top, right, bottom);
    HandOverToSpectrogram();
    const RECT& p = m_plot;
    const COLORREF frame = m_colors.GetColor(1);
    const RECT margins[4] = {{left, top, p.left, bottom},
                             {p.right, top, right, bottom},
                             {left, top, p.right, p.top},
                             {p.left, p.bottom, right, bottom}};
    for (const RECT& m : margins)
        dc->FillSolidRect(&m, frame);
    dc->FillSolidRect(&p, m_colors.GetColor(0));
    dc->SetBkColor(frame);
    if (m_polarMode) {
        SetupPolar();
        const RECT chart{left, top, right, bottom};
        m_polar.DrawPolarGrid(dc, chart);
        if (m_owner)
            OnFrameDrawn(dc, left, top, right, bottom);
        dc->RestoreDC(saved);
        --m_frameNesting;
        return;
    }

    InvalidateWaterfallAxes();
    m_xPixelsPerDecade = (p.right - p.left) / std::log10(m_view.m_xMax / m_view.m_xMin);
    m_yPixelsPerDecade = (p.bottom - p.top) / std::log10(m_view.m_yMax / m_view.m_yMin);
    CFont* oldFont = dc->SelectObject(&m_fontReadout);
    if (m_readout.m_logoOn)
        DrawPlotLogo(dc, left, bottom, right - left, true);
    const RECT chart{left, top, right, bottom};
    DrawXAxis(dc, chart, bottom);
    DrawYAxes(dc, chart);
    DrawXTitle(dc, bottom);
    CPen* oldPen = dc->SelectObject(&m_framePen);
    dc->MoveTo(p.right, p.bottom);
    dc->LineTo(p.right, p.top);
    dc->LineTo(p.left, p.top);
    dc->LineTo(p.left, p.bottom);
    dc->LineTo(p.right, p.bottom);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    if (m_owner)
        OnFrameDrawn(dc, left, top, right, bottom);
    dc->RestoreDC(saved);
    --m_frameNesting;
}
