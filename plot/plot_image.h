#pragma once
// CPlotImage: an off-screen chart, a plot engine with a picture rectangle and a file name, rendered
// into a bitmap and saved as a PNG picture. Further curves are overlay charts that share the axes.
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "plot/plot_engine.h"
#include "plot/styles/plot_colors.h"
#include "plot/styles/plot_element_list.h"

class CFloatMatrix;

class CPlotImage {
public:
    CPlotImage();
    virtual ~CPlotImage();
    CPlotImage(const CPlotImage&) = delete;
    CPlotImage& operator=(const CPlotImage&) = delete;

    void Reset() { m_engine.Reset(); }
    void SetYRange(double ymin, double ymax);
    void SetXRange(double xmin, double xmax);
    void SetLogX(int on);
    void SetLogY(int on);
    void SetXLabel(const CString& text) { m_engine.m_xTitle = text; }
    void SetYLabel(const CString& text) { m_engine.m_yTitle = text; }
    // Values shown as 20 log10(value) + offset.
    void ResetScaling();
    void SetCurveColor(COLORREF color, int n);
    void SetBackgroundColor(COLORREF color);

    // The arrays are not copied: they stay valid until the last Render.
    void SetCurveXY(float* x, float* y, int count);
    void SetCurveSpaced(double dx, float* y, int count);
    void SetCurve(const CFloatMatrix* m);
    void SetCurveXYAndScale(int count, float* x, float* y);
    void SetCurveAndScale(int count, float* y);

    void GetDataRangeX(double* xmin, double* xmax) const;
    // The automatic y range of this chart and every overlay together.
    void GetDataRangeY(double* ymin, double* ymax);
    void AutoScaleX();
    void AutoScaleY();

    // A new overlay with this chart's ranges and scaling; it is the last element of m_overlays.
    void AddOverlay();
    void Render(CDC* dc);
    // Renders off screen into a 32-bit picture and writes it as PNG; FALSE when nothing was written.
    BOOL SavePictureAs(const CString& path);
    BOOL SavePicture() { return SavePictureAs(m_fileName); }
    // A spectrogram picture of a whole signal (mode 0..3: lines as rows or columns, time reversed or not)
    // in the engine's second spectrogram, sized to the plot area; returns the plot area's width.
    int InitSpectrogram(double sampleRate, int lineSize, double duration, double levelMin, double levelMax,
                        double fmin, double fmax, int mode);

    CRect m_rect{0, 0, 800, 600};
    // The absolute-time flag of a spectrogram picture, as its owner's settings give it. It is kept
    // with the picture; drawing does not read it (the time axis follows m_engine.m_xAxis).
    int m_spectrogramAbsoluteTime = 0;
    CPlotEngine m_engine;
    CString m_fileName;
    int m_pictureFormat = 4;
    CPlotColors m_colors;
    std::vector<CPlotImage*> m_overlays; // owned
    CPlotElementList m_elements;         // drawn last by Render

private:
    int CurveCount() const { return m_engine.m_data.m_pointCount; }
    // GetDataRangeY without the defaults: false when no chart had data.
    bool DataRangeY(double* ymin, double* ymax);
};
