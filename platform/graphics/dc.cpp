// CDC: ownership of the DC handle, the object-returning selection calls and the helpers that the
// classic class adds over the flat functions.
#include "platform/graphics/dc.h"

#include <memory>
#include <mutex>
#include <unordered_map>

struct CDCTempMap {
    std::mutex lock;
    std::unordered_map<HDC, CDC*> permanent;
    std::unordered_map<HDC, std::unique_ptr<CDC>> temporary;
};

namespace {

CDCTempMap& Maps() {
    static CDCTempMap* m = new CDCTempMap;
    return *m;
}

void Forget(HDC dc, CDC* owner) {
    CDCTempMap& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.permanent.find(dc);
    if (it != m.permanent.end() && it->second == owner)
        m.permanent.erase(it);
}

// A deleted handle's temporary wrapper goes with it (its address may come back for another DC).
std::unique_ptr<CDC> TakeTemporary(HDC dc) {
    CDCTempMap& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.temporary.find(dc);
    if (it == m.temporary.end())
        return nullptr;
    std::unique_ptr<CDC> w = std::move(it->second);
    m.temporary.erase(it);
    return w;
}

} // namespace

CDC::~CDC() {
    if (m_bTemporary) {
        m_hDC = nullptr;
        return;
    }
    if (m_hDC)
        DeleteDC();
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC h = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!h)
        return FALSE;
    if (m_hDC)
        DeleteDC();
    return Attach(h);
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    HDC h = Detach();
    std::unique_ptr<CDC> w = TakeTemporary(h);
    if (w)
        w->m_hDC = nullptr;
    return ::DeleteDC(h);
}

BOOL CDC::Attach(HDC dc) {
    if (!dc)
        return FALSE;
    m_hDC = dc;
    m_hAttribDC = dc;
    CDCTempMap& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    m.permanent[dc] = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h)
        Forget(h, this);
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return h;
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc)
        return nullptr;
    CDCTempMap& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.permanent.find(dc);
    if (it != m.permanent.end())
        return it->second;
    auto t = m.temporary.find(dc);
    if (t != m.temporary.end())
        return t->second.get();
    auto w = std::make_unique<CDC>();
    w->m_hDC = dc;
    w->m_hAttribDC = dc;
    w->m_bTemporary = true;
    CDC* raw = w.get();
    m.temporary.emplace(dc, std::move(w));
    return raw;
}

CPen* CDC::SelectObject(CPen* pen) {
    return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return static_cast<CBrush*>(
        CGdiObject::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font) {
    return static_cast<CFont*>(
        CGdiObject::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return static_cast<CBitmap*>(
        CGdiObject::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectObject(CGdiObject* obj) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, obj ? obj->m_hObject : nullptr));
}

int CDC::SelectObject(CRgn* rgn) {
    return SelectClipRgn(rgn);
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ h = ::GetStockObject(index);
    if (!h)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, h));
}

CPen* CDC::GetCurrentPen() const {
    return static_cast<CPen*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)));
}
CBrush* CDC::GetCurrentBrush() const {
    return static_cast<CBrush*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}
CFont* CDC::GetCurrentFont() const {
    return static_cast<CFont*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
CBitmap* CDC::GetCurrentBitmap() const {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPoint CDC::SetBrushOrg(int x, int y) {
    POINT old{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
    POINT old{0, 0};
    ::OffsetWindowOrgEx(m_hDC, dx, dy, &old);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    POINT old{0, 0};
    ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return old;
}

CSize CDC::SetWindowExt(int x, int y) {
    SIZE old{0, 0};
    ::SetWindowExtEx(m_hDC, x, y, &old);
    return old;
}

CSize CDC::SetViewportExt(int x, int y) {
    SIZE old{0, 0};
    ::SetViewportExtEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}

CSize CDC::GetWindowExt() const {
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hDC, &s);
    return s;
}

CSize CDC::GetViewportExt() const {
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hDC, &s);
    return s;
}

void CDC::LPtoDP(SIZE* s) const {
    if (!s)
        return;
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::LPtoDP(m_hDC, p, 2);
    s->cx = std::abs(p[1].x - p[0].x);
    s->cy = std::abs(p[1].y - p[0].y);
}

void CDC::DPtoLP(SIZE* s) const {
    if (!s)
        return;
    POINT p[2] = {{0, 0}, {s->cx, s->cy}};
    ::DPtoLP(m_hDC, p, 2);
    s->cx = std::abs(p[1].x - p[0].x);
    s->cy = std::abs(p[1].y - p[0].y);
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetCurrentPosition() const {
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
    if (!r)
        return;
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    if (r)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int length, int tabs, const INT* stops, int origin) {
    LONG v = ::TabbedTextOut(m_hDC, x, y, text, length, tabs, stops, origin);
    return SIZE{static_cast<LONG>(LOWORD(static_cast<DWORD>(v))),
                static_cast<LONG>(HIWORD(static_cast<DWORD>(v)))};
}

CSize CDC::GetTabbedTextExtent(LPCSTR text, int length, int tabs, const INT* stops) const {
    DWORD v = ::GetTabbedTextExtent(m_hDC, text, length, tabs, stops);
    return SIZE{static_cast<LONG>(LOWORD(v)), static_cast<LONG>(HIWORD(v))};
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, length, &s);
    return s;
}

int CDC::GetTextFace(CString& face) const {
    char buf[LF_FACESIZE];
    int n = ::GetTextFace(m_hDC, LF_FACESIZE, buf);
    face = buf;
    return n;
}
