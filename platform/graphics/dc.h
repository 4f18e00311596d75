/*
 * Wraps an HDC so that drawing code works on an object: calls go on to the global GDI functions
 * with m_hDC as the device. Colours, modes, mapping, clip and current position belong to the
 * device context behind the handle, not to the object, so two holders of one handle see the same
 * settings. A caller creates or attaches a handle, selects pens, brushes, fonts or a bitmap,
 * draws, and then puts the earlier objects back. SaveDC and RestoreDC bracket a run of such
 * changes. Overloads that take points, rectangles, sizes or strings unpack them for the plain
 * forms.
 */
#pragma once
// CDC: a device context as an object. It owns its HDC (deleted with the object unless detached);
// memory DCs draw into the bitmap selected into them.
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/brush.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/pen.h"
#include "platform/graphics/printer_dc.h"
#include "platform/graphics/rgn.h"

class CDC {
public:
    CDC() = default;
    // Virtual, so deleting a derived DC through a CDC pointer runs the derived cleanup as well.
    virtual ~CDC();
    // Copying is ruled out because two objects would then own one handle and both would delete it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Null until a handle is created or attached. The forwarding methods pass it on unchecked; the
    // global functions in dc_api.cpp then answer with their failure value (0, FALSE, CLR_INVALID
    // and so on).
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

    operator HDC() const { return m_hDC; }
    // Reads the member through this, so it needs a real object: it protects against an empty CDC,
    // not against a null CDC pointer.
    HDC GetSafeHdc() const { return m_hDC; }

    BOOL CreateCompatibleDC(CDC* dc);
    // ::CreateDC: "DISPLAY" gives a DC on the whole screen.
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
    BOOL DeleteDC();
    BOOL Attach(HDC dc);
    HDC Detach();
    // The object for a DC handle: the attached CDC when there is one, else a wrapper that lives until
    // the handle is deleted through DeleteDC (it never deletes the handle itself).
    static CDC* FromHandle(HDC dc);

    // Objects
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CGdiObject* SelectObject(CGdiObject* obj);
    // Returns an int and not an object: selecting a region copies it into the clip, so there is no
    // earlier region to hand back, only the complexity of the new clip.
    int SelectObject(CRgn* rgn);
    // Gives back the handle that was selected before, which callers keep in order to restore it.
    // Null means that nothing changed, for instance when a bitmap is selected into a DC that is
    // not a memory DC. For a region handle the result is the complexity code cast to a handle.
    HGDIOBJ SelectObject(HGDIOBJ h) { return ::SelectObject(m_hDC, h); }
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    // State
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes either the positive level that SaveDC returned or a negative count from the latest
    // save, -1 being the last. Restoring a level also discards every level saved after it.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    // TRUE for a printer DC (platform/graphics/printer_dc.h).
    BOOL IsPrinting() const { return ::IsPrinterDC(m_hDC); }
    // Returns the colour that was set before, so a caller can put it back; CLR_INVALID signals a
    // null handle.
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    // Returns the previous mode. A value other than OPAQUE or TRANSPARENT changes nothing and
    // gives 0, which is not a valid mode.
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    int GetROP2() const { return ::GetROP2(m_hDC); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    int SetArcDirection(int dir) { return ::SetArcDirection(m_hDC, dir); }
    // A failure shows as 0x80000000 instead of 0, because 0 is an ordinary spacing.
    int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }

    // Mapping
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hDC); }
    // Sets the logical point that lands on the viewport origin. In MM_TEXT, a window origin of
    // (10, 20) with the viewport origin at (0, 0) puts logical (10, 20) on device pixel (0, 0).
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint OffsetViewportOrg(int dx, int dy);
    // Extents count only in MM_ISOTROPIC and MM_ANISOTROPIC, so choose the map mode first. In
    // MM_ISOTROPIC also set the window extent before the viewport extent, since each call may
    // shrink the viewport to keep both scales equal.
    CSize SetWindowExt(int x, int y);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    CSize SetViewportExt(int x, int y);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    CPoint GetWindowOrg() const;
    CPoint GetViewportOrg() const;
    CSize GetWindowExt() const;
    CSize GetViewportExt() const;
    void LPtoDP(LPPOINT pts, int count = 1) const { ::LPtoDP(m_hDC, pts, count); }
    // Treats the rectangle as two points, (left, top) and (right, bottom), which works because
    // RECT is four LONGs in that order. The corners are not sorted afterwards: in a mode whose y
    // axis points up, a rectangle with top < bottom comes out with top > bottom.
    void LPtoDP(LPRECT r) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
    void LPtoDP(SIZE* s) const;
    void DPtoLP(LPPOINT pts, int count = 1) const { ::DPtoLP(m_hDC, pts, count); }
    void DPtoLP(LPRECT r) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(r), 2); }
    void DPtoLP(SIZE* s) const;

    // Clipping
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr); }
    // Takes logical coordinates, which are mapped when the call is made; a later change of mapping
    // does not move the clip.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) {
        return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    // The rectangle comes back in logical coordinates; the return value is the complexity of the
    // clip, not a success flag.
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT p) const { return ::PtVisible(m_hDC, p.x, p.y); }

    // Lines and shapes
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws from the current position and then moves it to (x, y), so successive calls form a
    // connected line.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* pts, int count) { return ::Polyline(m_hDC, pts, count); }
    // Unlike Polyline, starts at the current position and leaves it on the last point, so a single
    // point is enough.
    BOOL PolylineTo(const POINT* pts, int count) { return ::PolylineTo(m_hDC, pts, count); }
    BOOL Polygon(const POINT* pts, int count) { return ::Polygon(m_hDC, pts, count); }
    // The points of all polygons lie one after another in pts; counts tells how many belong to
    // each. With counts {3, 4}, points 0 to 2 form the first polygon and 3 to 6 the second.
    BOOL PolyPolygon(const POINT* pts, const INT* counts, int polys) {
        return ::PolyPolygon(m_hDC, pts, counts, polys);
    }
    // The right and bottom edges are exclusive: with a one-pixel pen the last column drawn is r -
    // 1 and the last row b - 1 in device pixels.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    // The last four values are two points, the start and the end of the arc; the direction between
    // them comes from SetArcDirection.
    BOOL Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
        return ::Arc(m_hDC, l, t, r, b, x3, y3, x4, y4);
    }
    BOOL Arc(LPCRECT r, POINT start, POINT end) {
        return ::Arc(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
    }
    void FillRect(LPCRECT r, CBrush* brush) {
        ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    // Fills with a colour; like the classic call it leaves the background colour set to it.
    void FillSolidRect(LPCRECT r, COLORREF color);
    // Takes a width and height, where the overload above takes the corners in a RECT.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FrameRect(LPCRECT r, CBrush* brush) {
        ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL FillRgn(CRgn* rgn, CBrush* brush) {
        return ::FillRgn(m_hDC, rgn ? static_cast<HRGN>(*rgn) : nullptr,
                         brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
    // Reports only whether the pixel was set; FALSE also covers a point outside the clip.
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }

    // Block transfers
    // The icon at its own size with its top-left corner at (x, y) (platform/graphics/icon_resources.h).
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }
    // A null source is passed on as a null handle, for raster operations that read only the
    // destination and the brush.
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }

    // Text
    BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    // The length comes from the string object, so the text is not measured by searching for a
    // terminator.
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT length, const INT* dx) {
        return ::ExtTextOut(m_hDC, x, y, options, r, text, length, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& text, const INT* dx) {
        return ::ExtTextOut(m_hDC, x, y, options, r, text, static_cast<UINT>(text.GetLength()), dx);
    }
    int DrawText(LPCSTR text, int length, LPRECT r, UINT format) {
        return ::DrawText(m_hDC, text, length, r, format);
    }
    int DrawText(const CString& text, LPRECT r, UINT format) {
        return ::DrawText(m_hDC, text, text.GetLength(), r, format);
    }
    CSize TabbedTextOut(int x, int y, LPCSTR text, int length, int tabs, const INT* stops, int origin);
    CSize TabbedTextOut(int x, int y, const CString& text, int tabs, const INT* stops, int origin) {
        return TabbedTextOut(x, y, text, text.GetLength(), tabs, stops, origin);
    }
    CSize GetTabbedTextExtent(LPCSTR text, int length, int tabs, const INT* stops) const;
    CSize GetTabbedTextExtent(const CString& text, int tabs, const INT* stops) const {
        return GetTabbedTextExtent(text, text.GetLength(), tabs, stops);
    }
    CSize GetTextExtent(LPCSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    // The output variants ask the same handle as the plain ones, so both give the same
    // measurements.
    CSize GetOutputTextExtent(LPCSTR text, int length) const { return GetTextExtent(text, length); }
    CSize GetOutputTextExtent(const CString& text) const { return GetTextExtent(text); }
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
    BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
    int GetTextFace(int size, LPSTR face) const { return ::GetTextFace(m_hDC, size, face); }
    int GetTextFace(CString& face) const;
    BOOL GetCharWidth(UINT first, UINT last, INT* widths) const {
        return ::GetCharWidth(m_hDC, first, last, widths);
    }

protected:
    bool m_bTemporary = false; // a FromHandle wrapper: never deletes the handle
    // Lets CDCTempMap reach the protected flag above, which no public method here exposes.
    friend struct CDCTempMap;
};

// Paint and client DCs live with the window classes (they need a window); a DC that draws onto a
// bitmap's pixels directly is available for them in platform/graphics/surface_dc.h.
