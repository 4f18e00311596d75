#include "plot/plot_image.h"

#include <algorithm>
#include <cmath>

#include "common/float_matrix.h"
#include "common/path_helpers.h"
#include "platform/graphics/image_file.h"
#include "platform/system/temp_path.h"
#include "plot/styles/named_colors.h"

CPlotImage::CPlotImage() {
    m_engine.m_colors.SetColor(0, RGB(210, 210, 210));
    // The classic "c:\screenshot.png" lives in the temporary folder here.
    m_fileName = JoinPath(GetTempFolderPath(), "screenshot.png");
}

CPlotImage::~CPlotImage() {
    for (CPlotImage* o : m_overlays)
        delete o;
    m_overlays.clear();
}

void CPlotImage::SetYRange(double ymin, double ymax) {
    m_engine.m_view.m_yMin = ymin;
    m_engine.m_view.m_yMax = ymax;
}

void CPlotImage::SetXRange(double xmin, double xmax) {
    m_engine.m_view.m_xMin = xmin;
    m_engine.m_view.m_xMax = xmax;
}

void CPlotImage::SetLogX(int on) {
    m_engine.m_data.m_xLog = m_engine.m_view.m_xLog = on;
}

void CPlotImage::SetLogY(int on) {
    m_engine.m_data.m_yLog = m_engine.m_view.m_yLog = on;
}

void CPlotImage::ResetScaling() {
    for (CPlotXYMapping* m : {&m_engine.m_data, &m_engine.m_view}) {
        m->m_valueLogMode = 1;
        m->m_logFactor = 20.0;
    }
}

void CPlotImage::SetCurveColor(COLORREF color, int n) {
    const int index = FindNearestColorIndex(color);
    CLineStyle first;
    m_engine.GetCurveStyle(0, first);
    first.m_colorIndex = index;
    m_engine.SetCurveStyle(0, first);
    if (n >= 0 && n < PLOT_MAX_CHANNELS) {
        m_engine.m_curveStyles[n].m_width = 2;
        m_engine.m_curveStyles[n].m_colorIndex = index;
        m_engine.m_colors.SetColor(PLOT_COLOR_CURVE + n, color);
    }
    m_engine.UpdateCurvePens();
}

void CPlotImage::SetBackgroundColor(COLORREF color) {
    m_engine.m_colors.SetColor(0, color);
    m_engine.m_colors.SetColor(1, color);
}

void CPlotImage::SetCurveXY(float* x, float* y, int count) {
    m_engine.m_yData = y;
    m_engine.m_xArray = x;
    m_engine.m_data.m_pointCount = m_engine.m_view.m_pointCount = count;
    m_engine.m_xSpacing = 1.0;
    m_engine.m_channelCount = 1;
    m_engine.m_extBandCount = count;
    m_engine.m_extBandX = x;
    m_engine.m_extBandValues = y;
}

void CPlotImage::SetCurveSpaced(double dx, float* y, int count) {
    m_engine.m_yData = y;
    m_engine.m_xArray = nullptr;
    m_engine.m_xSpacing = dx;
    m_engine.m_data.m_pointCount = m_engine.m_view.m_pointCount = count;
    m_engine.m_channelCount = 1;
}

void CPlotImage::SetCurve(const CFloatMatrix* m) {
    if (!m)
        return;
    const int columns = static_cast<int>(static_cast<uint32_t>(m->m_columns & 0xFFFFFFFF));
    if (m->m_xAxis)
        SetCurveXY(m->m_xAxis, m->m_data, columns);
    else
        SetCurveSpaced(m->m_xStep, m->m_data, columns);
}

void CPlotImage::SetCurveXYAndScale(int count, float* x, float* y) {
    SetCurveXY(x, y, count);
    AutoScaleX();
    AutoScaleY();
}

void CPlotImage::SetCurveAndScale(int count, float* y) {
    SetCurveSpaced(1.0, y, count);
    AutoScaleX();
    AutoScaleY();
}

void CPlotImage::GetDataRangeX(double* xmin, double* xmax) const {
    const int count = CurveCount();
    if (m_engine.m_xArray && count > 0) {
        *xmin = m_engine.m_xArray[0];
        *xmax = m_engine.m_xArray[count - 1];
        return;
    }
    *xmin = 0.0;
    *xmax = count * m_engine.m_xSpacing;
}

bool CPlotImage::DataRangeY(double* ymin, double* ymax) {
    bool any = false;
    // The engine leaves the values alone when a curve has no data: start from the empty range.
    double lo = 1.0e38, hi = -1.0e38;
    if (m_engine.m_data.m_pointCount > 0 && (m_engine.m_yData || m_engine.m_channelData[0])) {
        m_engine.GetAutoRangeY(&lo, &hi);
        any = lo <= hi;
    }
    for (CPlotImage* o : m_overlays) {
        double a, b;
        if (o->DataRangeY(&a, &b)) {
            lo = any ? std::min(lo, a) : a;
            hi = any ? std::max(hi, b) : b;
            any = true;
        }
    }
    *ymin = lo;
    *ymax = hi;
    return any;
}

void CPlotImage::GetDataRangeY(double* ymin, double* ymax) {
    if (!DataRangeY(ymin, ymax)) {
        *ymin = m_engine.m_view.m_yMin;
        *ymax = m_engine.m_view.m_yMax;
    }
}

void CPlotImage::AutoScaleX() {
    const int count = CurveCount();
    double xmin, xmax;
    if (m_engine.m_xArray) {
        // A count of 0 has no x[0] to read: the range of a single point.
        xmin = count > 0 ? m_engine.m_xArray[0] : 0.0;
        xmax = count > 1 ? m_engine.m_xArray[count - 1] : xmin + 1;
        xmax += (xmax - xmin) * 0.02;
    } else {
        xmin = 0;
        xmax = count * m_engine.m_xSpacing * 1.02;
    }
    SetXRange(xmin, xmax);
}

void CPlotImage::AutoScaleY() {
    double lo, hi;
    if (!DataRangeY(&lo, &hi))
        return; // no chart has data: the y range stays
    if (lo == hi) {
        if (hi > 0)
            lo = 0, hi = 1.1 * hi;
        else if (hi < 0)
            lo = 1.1 * hi, hi = 0;
        else
            lo = -1.0, hi = 1.0;
    }
    SetYRange(lo, hi);
}

void CPlotImage::AddOverlay() {
    CPlotImage* o = new CPlotImage;
    o->m_engine.m_data = m_engine.m_data;
    o->m_engine.m_view = m_engine.m_view;
    m_overlays.push_back(o);
}

void CPlotImage::Render(CDC* dc) {
    CPlotEngine& e = m_engine;
    e.ResetState();
    e.PrepareCurves();
    e.DrawBuffered(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    for (CPlotImage* o : m_overlays) {
        CPlotEngine& oe = o->m_engine;
        const int viewPoints = oe.m_view.m_pointCount, dataPoints = oe.m_data.m_pointCount;
        oe.m_view = e.m_view;
        oe.m_view.m_pointCount = viewPoints;
        oe.m_data = e.m_data;
        oe.m_data.m_pointCount = dataPoints;
        oe.ResetState();
        oe.PrepareCurves();
        oe.Draw(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    }
    if (!m_overlays.empty() && e.m_overlays) {
        e.m_legend.m_background = e.m_colors.GetColor(0);
        e.m_legend.Draw(dc, CRect(e.m_plot));
    }
    m_elements.m_windowRect = m_rect;
    m_elements.m_plotRect = e.m_plot;
    m_elements.Draw(dc);
}

BOOL CPlotImage::SavePictureAs(const CString& path) {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0)
        return FALSE;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    screen.SetMapMode(MM_TEXT);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    HGDIOBJ old = dib ? mem.SelectObject(static_cast<HGDIOBJ>(dib)) : nullptr;
    Render(&mem);
    BOOL saved = FALSE;
    if (dib) {
        CImageFile image;
        if (image.CreateFromHBITMAP(dib))
            saved = image.Save(path, m_pictureFormat);
        mem.SelectObject(old);
        DeleteObject(dib);
    }
    return saved;
}

int CPlotImage::InitSpectrogram(double sampleRate, int lineSize, double duration, double levelMin,
                                double levelMax, double fmin, double fmax, int mode) {
    CPlotEngine& e = m_engine;
    SetYRange(levelMin, levelMax);
    SetXRange(fmin, fmax);
    e.m_colors.SetColor(0, RGB(180, 180, 180));
    CSpectrogram& s = e.m_spectrogram;
    s.m_sampleRate = sampleRate;
    s.m_N = lineSize;
    s.m_timeMapping.m_min = 0.0;
    s.m_timeMapping.m_max = duration;
    s.m_timeMapping.m_reversed = mode & 1;
    s.m_direction_mode = (mode & 2) ? 1 : 0;
    s.m_levelMapping.m_min = levelMin;
    s.m_levelMapping.m_max = levelMax;
    s.m_freqMapping.m_min = fmin;
    s.m_freqMapping.m_max = fmax;
    s.m_freqMapping.m_log = e.m_data.m_xLog;
    s.m_pictureMode = 1;
    e.m_spectrogramMode = 1;
    CSpectrogram& picture = e.m_spectrogram2;
    static_cast<CSpectrogramImage&>(picture) = s;
    picture.m_paletteMode = s.m_paletteMode;
    SetYLabel("dB");
    // The plot area of a spectrogram chart, whose right scale is always shown.
    e.m_secondYAxis = 1;
    RECT plot;
    e.ComputePlotRect(&plot, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    const int w = plot.right - plot.left, h = plot.bottom - plot.top;
    picture.Init(w, h);
    return w;
}
