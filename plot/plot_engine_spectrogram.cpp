// The spectrogram display: the scrolling strip, the engine's own raster, the pictures of the two
// spectrogram engines, the colour bar beside the plot and the read-out of the level under the mouse.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "dsp/spectrogram/spectrogram_log.h"
#include "plot/plot_engine.h"
#include "plot/styles/color_map.h"

namespace {

// The level index of a value on ymin .. ymax, 0 .. 255; a range without extent or a value that is not a
// number gives index 0.
int LevelIndex(double value, double ymin, double ymax) {
    const double span = ymax - ymin;
    if (!(span != 0.0) || !std::isfinite(span))
        return 0;
    const double q = (value - ymin) * 255.0 / span;
    if (!(q > 0.0))
        return 0;
    return q >= 255.0 ? 255 : static_cast<int>(q);
}

// trunc(q) limited to 0 .. last; 0 for a value that is not a number.
int ClampIndex(double q, int last) {
    if (!(q > 0.0))
        return 0;
    return q >= last ? last : static_cast<int>(q);
}

} // namespace

void CPlotEngine::DrawSpectrogram(CDC* dc, const CRect& chart) {
    if (m_spectrogram.m_pictureMode) {
        DrawPictureModeRaster(dc, chart);
        return;
    }
    if (m_spectrogramSetup.m_Nlines >= 1 || (m_impulse && m_impulse->m_sampleCount > 0)) {
        DrawRasterSpectrogram(dc, chart);
        return;
    }
    SetPlotRect(chart.left, chart.top, chart.right, chart.bottom);
    const float* data = GetChannelData(m_refChannel);
    if (m_stripCount > 0) {
        if (data && m_data.m_pointCount > 0)
            PaintStripLine(data);
        const RECT& p = m_plot;
        const int w = p.right - p.left, h = p.bottom - p.top;
        if (!m_spectrogram.m_noScroll) {
            switch (m_spectrogram.getDisplayMode()) {
            case 0: // new lines at the bottom: the picture moves up
                m_stripDC.BitBlt(p.left, p.top, w + 1, h, &m_stripDC, p.left, p.top + 1, SRCCOPY);
                break;
            case 1:
                m_stripDC.BitBlt(p.left, p.top + 1, w + 1, h, &m_stripDC, p.left, p.top, SRCCOPY);
                break;
            case 2:
                m_stripDC.BitBlt(p.left + 1, p.top, w, h + 1, &m_stripDC, p.left, p.top, SRCCOPY);
                break;
            default:
                m_stripDC.BitBlt(p.left, p.top, w, h + 1, &m_stripDC, p.left + 1, p.top, SRCCOPY);
                break;
            }
        }
        dc->BitBlt(p.left, p.top, w + 1, h + 1, &m_stripDC, p.left, p.top, SRCCOPY);
    }
    DrawSpectrogramBar(dc, CPoint(m_mouse));
}

void CPlotEngine::PaintStripLine(const float* data) {
    const CSpectrogram& s = m_spectrogram;
    const RECT& p = m_plot;
    const bool vertical = s.m_direction_mode == 1;
    const int start = vertical ? p.top : p.left;
    const int extent = vertical ? p.bottom - p.top : p.right - p.left;
    int edge;
    switch (s.getDisplayMode()) {
    case 0:
        edge = p.bottom;
        break;
    case 1:
        edge = p.top;
        break;
    case 2:
        edge = p.left;
        break;
    default:
        edge = p.right;
        break;
    }
    const double xmin = m_view.m_xMin, xmax = m_view.m_xMax;
    const double spacing = m_xSpacing;
    const int last = m_data.m_pointCount - 1;
    const int first = spacing > 0 ? ClampIndex(std::floor(xmin / spacing), last) : 0;
    const int end = spacing > 0 ? ClampIndex(std::ceil(xmax / spacing + 1), last) : last;
    const bool logScale = s.m_freqMapping.m_log != 0;
    const double logSpan = std::log10(xmax / xmin), span = xmax - xmin;
    auto pixelOf = [&](double f) {
        double d;
        if (logScale)
            d = logSpan != 0 && f > 0 && xmin > 0 ? std::log10(f / xmin) * (extent / logSpan) : 0.0;
        else
            d = span != 0 ? (f - xmin) * extent / span : 0.0;
        if (!std::isfinite(d))
            d = 0.0;
        d = std::min(std::max(d, 0.0), static_cast<double>(extent));
        return start + static_cast<int>(d);
    };
    int p0 = -1, q0 = 0;
    for (int i = first; i <= end; ++i) {
        const double f = std::min(std::max(i * spacing, xmin), xmax);
        const int p1 = pixelOf(f);
        const int q = LevelIndex(ScaleValue(data[i]), m_view.m_yMin, m_view.m_yMax);
        if (p0 < 0) {
            p0 = p1;
            q0 = q;
        }
        const int from = std::min(p0, p1), to = std::max(p0, p1);
        for (int j = from; j <= to; ++j) {
            const int k = p1 == p0 ? q : q0 + (j - p0) * (q - q0) / (p1 - p0);
            const COLORREF c = ColorMapLevel(k, m_spectrogramColor);
            if (vertical) {
                const int row = s.m_freqMapping.m_reversed ? j : 2 * start + extent - j;
                m_stripDC.SetPixelV(edge, row, c);
            } else {
                m_stripDC.SetPixelV(j, edge, c);
            }
        }
        p0 = p1;
        q0 = q;
    }
}

void CPlotEngine::PointToSpectrogramValues(POINT pt, double* frequency, double* time) const {
    const CSpectrogram& s = m_spectrogram;
    const RECT& p = m_plot;
    const bool vertical = s.m_direction_mode == 1;
    const bool mirrored = s.m_freqMapping.m_reversed != 0;
    const double lo = s.m_freqMapping.m_min, hi = s.m_freqMapping.m_max;
    double d, extent;
    if (vertical) {
        extent = p.bottom - p.top;
        d = mirrored ? pt.y - p.top : p.bottom - pt.y;
    } else {
        extent = p.right - p.left;
        d = mirrored ? p.right - pt.x : pt.x - p.left;
    }
    // Without an extent the frequency is the range's start.
    double f = lo;
    if (extent != 0) {
        const double r = d / extent;
        f = s.m_freqMapping.m_log && lo > 0 && hi > 0 ? lo * std::pow(hi / lo, r) : lo + r * (hi - lo);
    }
    if (!std::isfinite(f))
        f = lo;
    *frequency = std::min(std::max(f, std::min(lo, hi)), std::max(lo, hi));

    const double t0 = s.m_timeMapping.m_min, t1 = s.m_timeMapping.m_max;
    double distance, tExtent;
    switch (s.getDisplayMode()) {
    case 0:
        distance = p.bottom - pt.y;
        tExtent = p.bottom - p.top;
        break;
    case 1:
        distance = pt.y - p.top;
        tExtent = p.bottom - p.top;
        break;
    case 2:
        distance = pt.x - p.left;
        tExtent = p.right - p.left;
        break;
    default:
        distance = p.right - pt.x;
        tExtent = p.right - p.left;
        break;
    }
    double t = t0;
    if (m_data.m_yLog) {
        if (m_yPixelsPerDecade != 0)
            t = t0 * std::pow(10.0, (t0 - distance) / m_yPixelsPerDecade);
    } else if (tExtent != 0) {
        t = t0 + distance / tExtent * (t1 - t0);
    }
    if (!std::isfinite(t))
        t = t0;
    *time = std::min(std::max(t, std::min(t0, t1)), std::max(t0, t1));
}

void CPlotEngine::DrawSpectrogramBar(CDC* dc, CPoint mouse) {
    const RECT p = m_plot;
    const int x = p.left - 5;
    const double height = p.bottom - p.top;
    for (int y = p.bottom; y >= p.top; --y) {
        COLORREF c;
        if (m_spectrogramColor >= 1) {
            c = ColorMapRGB(y, p.bottom, p.top);
        } else {
            const int k = height > 0 ? static_cast<int>((p.bottom - y) / height * 255) : 0;
            c = RGB(k, k, k);
        }
        dc->SetPixelV(x, y, c);
    }
    for (int column = x + 1; column <= p.left + 2; ++column)
        dc->BitBlt(column, p.top, 1, p.bottom - p.top + 1, dc, x, p.top, SRCCOPY);

    DrawBars(dc);
    if (m_stripCount > 0 && m_firstCurve >= 0 && m_firstCurve < PLOT_MAX_CHANNELS)
        AnalyseCurve(m_firstCurve);
    float vx = 0, vy = 0;
    PixelToValue(mouse, &vx, &vy);
    double frequency = 0, time = 0;
    PointToSpectrogramValues(mouse, &frequency, &time);
    m_spectrogramTime = time;

    CPoint at(std::min(std::max(mouse.x, p.left), p.right), std::min(std::max(mouse.y, p.top), p.bottom));
    const bool raster = m_spectrogram.m_pictureMode || m_spectrogramSetup.m_Nlines >= 1 ||
                        (m_impulse && m_impulse->m_sampleCount > 0) || m_stripCount == 0;
    const COLORREF under = raster ? dc->GetPixel(at) : m_stripDC.GetPixel(at);
    // The layer keeps 24-bit colours exactly: the candidates are compared as they are.
    int level = 0;
    for (int k = 0; k < COLOR_MAP_SIZE; ++k)
        if (ColorMapLevel(k, m_spectrogramColor) == under) {
            level = k;
            break;
        }
    m_spectrogramLevel = m_view.m_yMin + (m_view.m_yMax - m_view.m_yMin) * level / 256.0;
    m_cursorY = m_spectrogramLevel;
    if (m_readout.m_cursorOn) {
        const RECT square{at.x - 4, at.y - 4, at.x + 4, at.y + 4};
        dc->FillRect(&square, &m_redBrush);
        frequency = std::min(std::max(frequency, m_view.m_xMin), m_view.m_xMax);
    }
    m_spectrogramFrequency = frequency;
    m_cursorX = frequency;
}

void CPlotEngine::DrawPictureModeRaster(CDC* dc, const CRect& r) {
    SetPlotRect(r.left, r.top, r.right, r.bottom);
    const CRasterImage& image = m_spectrogram2.m_image;
    std::unique_lock<std::mutex> pixels(m_spectrogram2.m_imageLock);
    if (image.m_pixels)
        m_drawDib.Draw(image, dc->GetSafeHdc(), m_plot.left, m_plot.top, m_plot.right - m_plot.left,
                       m_plot.bottom - m_plot.top, DDF_HALFTONE);
    pixels.unlock();
    DrawSpectrogramBar(dc, CPoint(m_mouse));
}

void CPlotEngine::DrawSpectrogramRaster(CDC* dc, const CRect&) {
    const CRasterImage& image = m_spectrogram.m_image;
    std::unique_lock<std::mutex> pixels(m_spectrogram.m_imageLock);
    if (image.m_pixels)
        m_drawDib.Draw(image, dc->GetSafeHdc(), m_plot.left, m_plot.top, m_plot.right - m_plot.left,
                       m_plot.bottom - m_plot.top, DDF_HALFTONE);
    pixels.unlock();
    DrawSpectrogramBar(dc, CPoint(m_mouse));
}

void CPlotEngine::DrawSpectrogramImage(CDC* dc, const CRect& r) {
    SetPlotRect(r.left, r.top, r.right, r.bottom);
    DrawSpectrogramRaster(dc, r);
}

void CPlotEngine::DrawRasterSpectrogram(CDC* dc, const CRect& r) {
    SetPlotRect(r.left, r.top, r.right, r.bottom);
    const float* data = GetChannelData(m_refChannel);
    uint32_t table[COLOR_MAP_SIZE];
    for (int i = 0; i < COLOR_MAP_SIZE; ++i)
        table[i] = m_spectrogramColor >= 1 ? static_cast<uint32_t>(ColorMapBGR(i, 0, 255))
                                           : static_cast<uint32_t>(i) * 0x010101u;
    if (m_enabledCount <= 0) {
        DrawSpectrogramBar(dc, CPoint(m_mouse));
        return;
    }
    const int W = m_plot.right - m_plot.left, H = m_plot.bottom - m_plot.top;
    if (m_impulse && m_impulse->m_sampleCount > 0) {
        CSpectrogram& s = m_spectrogram;
        if (!s.equals(m_spectrogramSetup)) {
            s.Init(W, H);
            s.ComputeAll();
        }
        static_cast<CSpectrogramImage&>(m_spectrogramSetup) = s;
        DrawSpectrogramRaster(dc, r);
        return;
    }
    CRasterImage& image = m_spectrogramImage;
    const int points = m_data.m_pointCount;
    if (data && points > 0 && image.m_pixels && W > 0 && H > 0 && image.m_width > W &&
        image.m_height > H - 1) {
        InitLog10Table();
        const double xmin = m_view.m_xMin, xmax = m_view.m_xMax;
        const double ymin = m_view.m_yMin, ymax = m_view.m_yMax;
        const double perDecade = W / std::log10(xmax / xmin);
        for (int k = 0; k < W; ++k) {
            const double f =
                m_data.m_xLog ? xmin * std::pow(10.0, k / perDecade) : xmin + k * (xmax - xmin) / W;
            // A line beyond the spectrum reads its last point.
            const int line = ClampIndex(m_xSpacing > 0 ? f / m_xSpacing : 0.0, points - 1);
            const float v = data[line];
            const int c = v > 0 ? LevelIndex(10.0 * SpectrogramLog10(v), ymin, ymax) : 0;
            image.SetPixel(k, 0, table[c]);
        }
        // Every row the same: the first row copied (its extra last pixel stays unwritten).
        const uint32_t* first = image.m_pixels;
        for (int row = 1; row < H; ++row)
            std::copy(first, first + W, image.m_pixels + static_cast<ptrdiff_t>(row) * image.m_width);
        m_drawDib.Draw(image, dc->GetSafeHdc(), m_plot.left, m_plot.top, W, H, DDF_HALFTONE);
    }
    DrawSpectrogramBar(dc, CPoint(m_mouse));
}
