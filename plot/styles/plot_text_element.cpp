#include "plot/styles/plot_text_element.h"

#include <cmath>

#include "platform/framework/archive.h"
#include "platform/graphics/font.h"
#include "plot/styles/plot_element_text.h"

const char* const kPlotTextPlaceholder = "Text";


CPlotTextElement::CPlotTextElement() {
    m_type = PLOT_ELEMENT_TEXT;
    m_enable = 1;
    m_posScreen = {100, 120};
    m_font.m_height = 14.0;
    m_label = kPlotTextPlaceholder;
}

int CPlotTextElement::FontPixelHeight() const {
    const double h = m_font.m_height;
    if (h != h)
        return 14; // no number: the height of a new element
    if (h < 1.0)
        return 1;
    if (h > 200.0)
        return 200;
    return static_cast<int>(h);
}

void CPlotTextElement::Draw(CDC* dc) {
    if (m_label.IsEmpty() || !m_enable)
        return;
    CFont font;
    font.CreateFont(FontPixelHeight(), 0, m_font.m_escapement, m_font.m_orientation, 400, 0, 0, 0, 0, 0, 0, 0,
                    0x20, "Arial");
    CFont* old = dc->SelectObject(&font);
    RECT calc{0, 0, 0, 0};
    dc->DrawText(m_label, &calc, DT_CALCRECT);
    const int w = calc.right - calc.left, h = calc.bottom - calc.top;
    const int x = m_posScreen.x, y = m_posScreen.y;
    m_rectangle = {x, y - h, x + w, y};
    RECT box = m_rectangle;
    dc->DrawText(m_label, &box, DT_NOCLIP);
    dc->SelectObject(old);
    font.DeleteObject();
    if (m_selected || m_mouseOver)
        DrawSelectionFrame(dc, m_rectangle.left, m_rectangle.top, m_rectangle.right, m_rectangle.bottom);
}

int CPlotTextElement::HitTest(int x, int y) {
    if (!m_enable)
        return 0;
    const RECT& r = m_rectangle;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom ? 1 : 0;
}

void CPlotTextElement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_sizeObj = GetSize();
        SerializeBlock(ar);
        ar << m_font.m_height << static_cast<int32_t>(m_font.m_orientation)
           << static_cast<int32_t>(m_font.m_value3);
        WriteElementText(ar, m_font.m_face);
        WriteElementText(ar, m_label);
        return;
    }
    SerializeBlock(ar);
    LoadBody(ar);
}

void CPlotTextElement::LoadBody(CArchive& ar) {
    double height;
    int32_t orientation, value3;
    ar >> height >> orientation >> value3;
    CString face = ReadElementText(ar);
    CString label = ReadElementText(ar);
    m_font.m_height = height;
    m_font.m_orientation = orientation;
    m_font.m_value3 = value3;
    m_font.m_face = face;
    m_label = label;
}
