#include "plot/styles/plot_line_element.h"

#include <cmath>

#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/system/profile.h"

CPlotLineElement::CPlotLineElement() {
    m_type = PLOT_ELEMENT_LINE;
    m_enable = 1;
    m_pen.CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    m_point2.m_parent = this;
}

void CPlotLineElement::DrawLine(CDC* dc) {
    m_point2.TakeContext(*this);
    CPen* old = dc->SelectObject(&m_pen);
    dc->MoveTo(m_posScreen);
    dc->LineTo(m_point2.m_posScreen);
    dc->SelectObject(old);
}

void CPlotLineElement::DrawMarks(CDC* dc) {
    if (!m_selected && !m_mouseOver)
        return;
    const int r = m_selectRange;
    auto mark = [&](POINT p) { DrawSelectionFrame(dc, p.x - r, p.y - r, p.x + r, p.y + r); };
    const POINT p1 = m_posScreen, p2 = m_point2.m_posScreen;
    auto either = [&](int part) { return m_selected == part || m_mouseOver == part; };
    if (either(1))
        mark(p1);
    if (either(2))
        mark(p2);
    if (either(3)) {
        mark(p1);
        mark(p2);
        mark({static_cast<LONG>((p1.x + p2.x) * 0.5), static_cast<LONG>((p1.y + p2.y) * 0.5)});
    }
}

void CPlotLineElement::Draw(CDC* dc) {
    DrawLine(dc);
    DrawMarks(dc);
}

int CPlotLineElement::HitTest(int x, int y) {
    if (!m_enable)
        return 0;
    const double r = m_selectRange;
    const double p1x = m_posScreen.x, p1y = m_posScreen.y;
    const double p2x = m_point2.m_posScreen.x, p2y = m_point2.m_posScreen.y;
    auto d2 = [&](double ax, double ay) { return (x - ax) * (x - ax) + (y - ay) * (y - ay); };
    if (d2(p1x, p1y) < r * r)
        return 1;
    if (d2(p2x, p2y) < r * r)
        return 2;
    const double L = std::hypot(p2x - p1x, p2y - p1y);
    if (!(L > 0))
        return 0; // a line without length has only its points
    const double ux = (p2x - p1x) / L, uy = (p2y - p1y) / L;
    const double px = x - p1x, py = y - p1y;
    if (std::fabs(px * uy - py * ux) >= r)
        return 0;
    const double t = px * ux + py * uy;
    return t >= -r && t <= L + r ? 3 : 0;
}

void CPlotLineElement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_sizeObj = GetSize();
        SerializeBlock(ar);
        ar << static_cast<int32_t>(m_style.m_color) << static_cast<int32_t>(m_style.m_colorBackground)
           << static_cast<int32_t>(m_style.m_thickness) << static_cast<int32_t>(m_style.m_style);
        m_point2.Serialize(ar);
        return;
    }
    SerializeBlock(ar);
    LoadBody(ar);
}

void CPlotLineElement::LoadBody(CArchive& ar) {
    int32_t v[4];
    for (int32_t& x : v)
        ar >> x;
    m_style.m_color = v[0];
    m_style.m_colorBackground = v[1];
    m_style.m_thickness = v[2];
    m_style.m_style = v[3];
    m_point2.SerializeBlock(ar, false);
}

void CPlotLineElement::UpdateScreenPos() {
    m_point2.TakeContext(*this);
    CPlotElement::UpdateScreenPos();
    m_point2.UpdateScreenPos();
}

void CPlotLineElement::BeginDrag(int x, int y) {
    if (m_selected == 1 || m_selected == 3)
        CPlotElement::BeginDrag(x, y);
    if (m_selected == 2 || m_selected == 3)
        m_point2.BeginDrag(x, y);
}

void CPlotLineElement::DragTo(int x, int y) {
    if (m_selected == 1 || m_selected == 3)
        CPlotElement::DragTo(x, y);
    if (m_selected == 2 || m_selected == 3)
        m_point2.DragTo(x, y);
}

void CPlotLineElement::EndDrag(int x, int y) {
    if (m_selected == 1 || m_selected == 3)
        CPlotElement::EndDrag(x, y);
    if (m_selected == 2 || m_selected == 3)
        m_point2.EndDrag(x, y);
}

void CPlotLineElement::WriteSettings(const CString& path, const CString& section) {
    ProfileWriteBatch batch;
    CIniWriter ini(path);
    WriteBaseKeys(ini, section);
    m_point2.WriteSettings(path, section + ".Point2");
    const CString style = section + ".LineStyle";
    ini.WriteColor(style, "Color background", m_style.m_colorBackground);
    ini.WriteColor(style, "Color", m_style.m_color);
    ini.WriteInt(style, "Thickness", m_style.m_thickness);
    ini.WriteInt(style, "Style", m_style.m_style);
    ini.WriteInt(section, "m_select_range", m_selectRange);
    ini.WriteInt(section, "m_mouseOver_element", m_mouseOverElement);
    ini.WriteInt(section, "m_selected_element", m_selectedElement);
}
