/*
 * Forwards the two drawing hooks to the layer functions moved in at construction, packing the four
 * edges into a RECT.
 */
#include "view/view_plot_engine.h"

#include <utility>

CViewPlotEngine::CViewPlotEngine(void* owner, Layer preDraw, Layer postDraw)
    : m_preDraw(std::move(preDraw)), m_postDraw(std::move(postDraw)) {
    m_owner = owner;
}

void CViewPlotEngine::OnFrameDrawn(CDC* dc, int left, int top, int right, int bottom) {
    // Either layer may be empty; calling an empty std::function would throw
    // std::bad_function_call.
    if (m_preDraw)
        m_preDraw(dc, RECT{left, top, right, bottom});
}

void CViewPlotEngine::OnPlotDrawn(CDC* dc, int left, int top, int right, int bottom) {
    if (m_postDraw)
        m_postDraw(dc, RECT{left, top, right, bottom});
}
