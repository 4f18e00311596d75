#pragma once
// CPolarPlot: curves of level over angle (directivity) as a polar diagram: spokes with angle labels,
// level rings with labels and one line per curve, and the inverse mapping for the cursor read-out.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/graphics/dc.h"
#include "plot/styles/plot_axis.h"
#include "plot/styles/plot_colors.h"

class CPolarPlot {
public:
    CPolarPlot();
    ~CPolarPlot() = default;
    CPolarPlot(const CPolarPlot&) = delete;
    CPolarPlot& operator=(const CPolarPlot&) = delete;

    void SetPolarRect(int left, int top, int right, int bottom);
    // Angle in degrees and radius (1 = the full radius) to plot coordinates and to pixels.
    void PolarToXY(double angle, double radius, double* x, double* y) const;
    POINT XYToScreen(double x, double y) const;
    POINT PolarToScreen(double angle, double radius) const;
    // The level's share of the radius, 0 .. radius fraction; 0 for equal level limits.
    double NormaliseRadius(double level) const;
    double LevelTransform(double v) const;
    double InverseLevelTransform(double v) const;

    // Background, logo, spokes with angle labels, the outer arc and the level rings.
    void DrawPolarGrid(CDC* dc, const RECT& r);
    void DrawPolarArc(CDC* dc, double radius);
    void DrawPolarRings(CDC* dc);
    void DrawPolarCurves(CDC* dc, const RECT& r);
    void ScreenToPolar(int px, int py, double* angle, double* level) const;

    RECT m_rect{0, 0, 0, 0};
    const float* m_angles = nullptr; // the caller's, or none
    const float* m_values = nullptr; // the curves one after another, point count values each
    std::vector<float> m_ownAngles;  // made when no angles are given
    int m_direction = 1;
    double m_angleOffset = 0.0;
    int m_mirrorX = 0;
    int m_mirrorY = 0;
    int m_pointCount = 0;
    int m_curveCount = 1;
    double m_angleMin = -90.0;
    double m_angleMax = 90.0;
    double m_levelMin = -100.0;
    double m_levelMax = 10.0;
    double m_radiusX = 1.0;
    double m_radiusY = 1.0;
    double m_radiusFraction = 0.9405; // the share of the radius that the level range fills
    int m_centreX = 0;
    int m_centreY = 0;
    int m_logLevels = 0;
    double m_factor = 1.0;
    double m_offset = 0.0;
    double m_logFactor = 10.0;
    double m_logOffset = 0.0;
    CPen m_spokePen;
    CPen m_finePen;
    CPen m_curvePen;
    CPlotAxis m_axis; // the radial level axis
    int m_fontHeight = 12;
    CString m_fontFace = "Arial";
    CString m_unit = "dB";
    const CPlotColors* m_colors = nullptr; // the engine's
    int m_fixedColorRole = -1;             // -1: curve c takes the role of curve c

private:
    COLORREF Color(int role) const;
};
