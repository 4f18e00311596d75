#pragma once
// CFilterPreview: the response plot of the filter dialogs. A plot engine with a logarithmic frequency
// axis and a dB display of linear magnitudes, drawn off screen at the size of the dialog's preview frame
// and copied into the dialog; its axis range can be changed through the axis-range dialog.
#include <vector>

#include "plot/plot_engine.h"

class CDC;
class CWnd;

class CFilterPreview {
public:
    static constexpr int kPointCount = 2048;
    // Stands for magnitudes of 0 and below: 1e-15 is shown as -300 dB.
    static constexpr float kFloorMagnitude = 1e-15f;

    CFilterPreview() = default;
    CFilterPreview(const CFilterPreview&) = delete;
    CFilterPreview& operator=(const CFilterPreview&) = delete;

    // Logarithmic x axis from 10 Hz to 21000 Hz, the given dB limits, values shown as 20 log10.
    void Init(double yMinDb, double yMaxDb);
    // The spacing of the designers' points: the current x maximum over their count.
    double GetStep() const { return m_plot.m_view.m_xMax / kPointCount; }
    // The curve, copied: point i at frequency i x step (x array null) or at x[i]. Magnitudes of 0 and
    // below are drawn at the floor, so the display never takes the logarithm of 0.
    void SetCurve(const float* magnitudes, int count, double step, const float* x = nullptr);
    // Draws the plot into the preview frame (control 726) of the dialog through a memory DC.
    void Paint(CWnd& dialog, CDC* dc);
    // The frame's rectangle in the dialog's client coordinates (empty without the frame).
    CRect GetFrameRect(const CWnd& dialog) const;
    // Runs the axis-range dialog on the preview's limits, x-log and dB-display flags and takes the
    // answer on OK; in every case the frame is invalidated, to be drawn again.
    INT_PTR Zoom(CWnd& dialog);
    void Invalidate(CWnd& dialog);

    CPlotEngine m_plot;
    std::vector<float> m_shown; // the magnitudes as drawn
    std::vector<float> m_x;     // their frequencies, when the caller gave them
};
