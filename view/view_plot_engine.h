#pragma once
// CViewPlotEngine: the plot engine of a measurement view. Its two drawing hooks hand the view's layers
// the DC and the chart rectangle: the pre-draw hook (after the frame, before the curves) for the
// reference curve and the overlay plots, the post-draw hook (after the curves) for the dynamic overlays,
// the status texts, the tonality markers, the layers of other subsystems and the view's element list.
#include <functional>

#include "plot/plot_engine.h"

class CViewPlotEngine : public CPlotEngine {
public:
    typedef std::function<void(CDC*, const RECT&)> Layer;

    // The owner is the view; its two layer functions run while it draws.
    CViewPlotEngine(void* owner, Layer preDraw, Layer postDraw);

    void OnFrameDrawn(CDC* dc, int left, int top, int right, int bottom) override;
    void OnPlotDrawn(CDC* dc, int left, int top, int right, int bottom) override;

private:
    Layer m_preDraw;
    Layer m_postDraw;
};
