#include "plot/styles/plot_element.h"

#include "common/ini_writer.h"
#include "platform/framework/archive.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/pen.h"
#include "platform/system/messages.h"

namespace {

constexpr int kReservedBytes = 248;

int Truncate(double v) {
    // Positions come from files: a value without an int keeps the edge of the range.
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (!(v < 2147483648.0))
        return INT32_MAX;
    return static_cast<int>(v);
}

} // namespace

void CPlotElement::Draw(CDC*) {}

int CPlotElement::HitTest(int, int) {
    return 0;
}

void CPlotElement::SerializeBlock(CArchive& ar, bool checkSize) {
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_type) << static_cast<int32_t>(m_sizeObj) << static_cast<int32_t>(m_enable)
           << static_cast<int32_t>(m_dragState);
        for (const POINT& p : {m_dragStart, m_dragStartMouse, m_posScreen})
            ar << static_cast<int32_t>(p.x) << static_cast<int32_t>(p.y);
        ar << static_cast<int32_t>(m_rectangle.left) << static_cast<int32_t>(m_rectangle.top)
           << static_cast<int32_t>(m_rectangle.right) << static_cast<int32_t>(m_rectangle.bottom);
        ar << m_x << m_y;
        for (int v : {m_mapMode, m_selected, m_mouseOver, m_reserved, m_colorBackground, m_tag, m_flags, m_key})
            ar << static_cast<int32_t>(v);
        const BYTE zero[kReservedBytes] = {};
        ar.Write(zero, kReservedBytes);
        return;
    }
    int32_t v[4];
    for (int32_t& x : v)
        ar >> x;
    const int32_t size = v[1];
    // The rest of the record must be there before anything is made for it.
    if (checkSize) {
        if (size < PLOT_ELEMENT_BLOCK)
            ar.ThrowBadFormat();
        ar.CheckAvailable(static_cast<ULONGLONG>(size) - 16, 1);
    } else {
        ar.CheckAvailable(PLOT_ELEMENT_BLOCK - 16, 1);
    }
    m_type = v[0];
    m_sizeObj = size;
    m_enable = v[2];
    m_dragState = v[3];
    for (POINT* p : {&m_dragStart, &m_dragStartMouse, &m_posScreen}) {
        int32_t x, y;
        ar >> x >> y;
        p->x = x;
        p->y = y;
    }
    int32_t r[4];
    for (int32_t& x : r)
        ar >> x;
    m_rectangle = {r[0], r[1], r[2], r[3]};
    ar >> m_x >> m_y;
    int32_t w[8];
    for (int32_t& x : w)
        ar >> x;
    m_mapMode = w[0];
    m_selected = w[1];
    m_mouseOver = w[2];
    m_reserved = w[3];
    m_colorBackground = w[4];
    m_tag = w[5];
    m_flags = w[6];
    m_key = w[7];
    BYTE skip[kReservedBytes];
    ar.EnsureRead(skip, kReservedBytes);
}

void CPlotElement::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        m_sizeObj = GetSize();
    SerializeBlock(ar);
}

void CPlotElement::CopyBlockFrom(const CPlotElement& o) {
    m_type = o.m_type;
    m_sizeObj = o.m_sizeObj;
    m_enable = o.m_enable;
    m_dragState = o.m_dragState;
    m_dragStart = o.m_dragStart;
    m_dragStartMouse = o.m_dragStartMouse;
    m_posScreen = o.m_posScreen;
    m_rectangle = o.m_rectangle;
    m_x = o.m_x;
    m_y = o.m_y;
    m_mapMode = o.m_mapMode;
    m_selected = o.m_selected;
    m_mouseOver = o.m_mouseOver;
    m_reserved = o.m_reserved;
    m_colorBackground = o.m_colorBackground;
    m_tag = o.m_tag;
    m_flags = o.m_flags;
    m_key = o.m_key;
}

POINT CPlotElement::MapToScreen(double x, double y) const {
    if (m_mapMode == 1) {
        const RECT& r = m_windowRect;
        return {Truncate(x * (r.right - r.left)), Truncate(y * (r.bottom - r.top))};
    }
    if (m_mapMode == 2) {
        const RECT& r = m_plotRect;
        return {Truncate(x * (r.right - r.left) + r.left), Truncate(y * (r.bottom - r.top) + r.top)};
    }
    return {Truncate(x), Truncate(y)}; // mode 0, and every mode without a meaning
}

void CPlotElement::MapFromScreen(POINT p, double* x, double* y) const {
    if (m_mapMode == 1 || m_mapMode == 2) {
        const RECT& r = m_mapMode == 1 ? m_windowRect : m_plotRect;
        const int w = r.right - r.left, h = r.bottom - r.top;
        const int left = m_mapMode == 1 ? 0 : r.left, top = m_mapMode == 1 ? 0 : r.top;
        // A rectangle without extent gives no fraction: the logical position stays.
        if (w != 0)
            *x = static_cast<double>(p.x - left) / w;
        if (h != 0)
            *y = static_cast<double>(p.y - top) / h;
        return;
    }
    *x = p.x;
    *y = p.y;
}

void CPlotElement::UpdateScreenPos() {
    m_posScreen = MapToScreen(m_x, m_y);
}

void CPlotElement::BeginDrag(int x, int y) {
    if (!m_enable)
        return;
    m_dragStart = m_posScreen;
    m_dragStartMouse = {x, y};
}

void CPlotElement::DragTo(int x, int y) {
    if (MayMoveX())
        m_posScreen.x = m_dragStart.x + x - m_dragStartMouse.x;
    if (MayMoveY())
        m_posScreen.y = m_dragStart.y + y - m_dragStartMouse.y;
}

void CPlotElement::EndDrag(int, int) {
    MapFromScreen(m_posScreen, &m_x, &m_y);
    Notify(WM_PLOT_ELEMENT_MOVED);
}

int CPlotElement::OnMouseMove(UINT, int x, int y) {
    if (!m_enable)
        return 0;
    m_mouseOver = HitTest(x, y);
    return m_mouseOver;
}

void CPlotElement::TakeContext(const CPlotElement& from) {
    m_mapMode = from.m_mapMode;
    m_windowRect = from.m_windowRect;
    m_plotRect = from.m_plotRect;
    m_flags = from.m_flags;
    m_enable = from.m_enable;
    m_host = from.m_host;
}

LRESULT CPlotElement::Notify(UINT message) {
    if (!m_host)
        return 0;
    return SendMessage(m_host, message, reinterpret_cast<WPARAM>(this), 0);
}

void CPlotElement::DrawSelectionFrame(CDC* dc, int left, int top, int right, int bottom) {
    CPen pen(PS_SOLID, 2, RGB(0, 255, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(left, top, right, bottom);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CPlotElement::WriteBaseKeys(CIniWriter& ini, const char* s) {
    ini.WriteInt(s, "Type", m_type);
    ini.WriteInt(s, "Size obj", GetSize());
    ini.WriteInt(s, "Enable", m_enable);
    ini.WriteInt(s, "Drag state", m_dragState);
    ini.WritePoint(s, "m_drag_start", m_dragStart);
    ini.WritePoint(s, "m_drag_start_mouse", m_dragStartMouse);
    ini.WritePoint(s, "m_pos_screen", m_posScreen);
    ini.WriteRect(s, "Rectangle", m_rectangle);
    ini.WriteDouble(s, "X", m_x);
    ini.WriteDouble(s, "Y", m_y);
    ini.WriteInt(s, "Map mode", m_mapMode);
    ini.WriteInt(s, "Selected", m_selected);
    ini.WriteInt(s, "Mouse over", m_mouseOver);
    ini.WriteColor(s, "Color background", m_colorBackground);
    ini.WriteInt(s, "Tag ID", m_tag);
    ini.WriteInt(s, "Flags", m_flags);
    ini.WriteInt(s, "Key ID", m_key);
}

void CPlotElement::WriteSettings(const CString& path, const CString& section) {
    CIniWriter ini(path);
    WriteBaseKeys(ini, section);
}
