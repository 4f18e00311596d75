#include "common/controls/bar_graph.h"

#include "platform/graphics/dc.h"

CBarGraph::CBarGraph()
    : m_left(0), m_top(0), m_right(0), m_bottom(0), m_values{}, m_count(0), m_minimum(0), m_maximum(1),
      m_barWidth(0), m_gap(0) {}

CBarGraph::~CBarGraph() = default;

void CBarGraph::Draw(CDC* pDC, const RECT&) {
    int n = m_count > MAX_BARS ? MAX_BARS : m_count;
    if (!pDC || n <= 0)
        return;
    int width = m_right - m_left;
    int height = m_bottom - m_top;
    m_barWidth = static_cast<int>(width / (n + 0.3 * (n - 1)));
    m_gap = static_cast<int>(0.3 * m_barWidth);
    CBrush green(RGB(0, 255, 0));
    CBrush white(RGB(255, 255, 255));
    CBrush* old = pDC->SelectObject(&green);
    int x = m_left;
    for (int i = 0; i < n; ++i) {
        double f = (m_values[i] - m_minimum) / (m_maximum - m_minimum);
        if (!(f > 0)) // also a result that is not a number
            f = 0;
        else if (!(f < 1))
            f = 1;
        int filled = static_cast<int>(height * f);
        pDC->SelectObject(&green);
        pDC->Rectangle(x, m_bottom - filled, x + m_barWidth, m_bottom);
        pDC->SelectObject(&white);
        pDC->Rectangle(x, m_top, x + m_barWidth, m_bottom - filled);
        x += m_barWidth + m_gap;
    }
    pDC->SelectObject(old);
}
