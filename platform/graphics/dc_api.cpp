// Device contexts: creation, selected objects, state, mapping, clipping and the line and shape
// primitives.
#include <algorithm>
#include <cmath>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/screen_density.h"
#include "platform/graphics/surface_dc.h"

namespace {

// The one-pixel bitmap that a new memory DC holds until the caller selects its own.
HBITMAP DefaultBitmap() {
    // Built once, on the first call, and then shared by every new memory DC. The function-local
    // static makes that first construction happen only once even when several threads arrive
    // together.
    static HBITMAP h = [] {
        auto b = std::make_shared<BitmapData>();
        b->surface = GdiSurface::Create(1, 1);
        b->stock = true;
        return static_cast<HBITMAP>(GdiRegister(b));
    }();
    return h;
}

// Gives a new DC its starting objects. Each one is held twice, as the handle that callers get back
// from SelectObject and as the data that drawing uses; the two must change together.
void SelectDefaults(GdiDCData* dc) {
    DCState& st = dc->st;
    st.hPen = GetStockObject(BLACK_PEN);
    st.pen = GdiLookupAs<PenData>(st.hPen, OBJ_PEN);
    st.hBrush = GetStockObject(WHITE_BRUSH);
    st.brush = GdiLookupAs<BrushData>(st.hBrush, OBJ_BRUSH);
    st.hFont = GetStockObject(SYSTEM_FONT);
    st.font = GdiLookupAs<FontData>(st.hFont, OBJ_FONT);
    // Reads dc->memory, so the flag has to be set before this call. Other DCs draw on a surface of
    // their own and get no bitmap here.
    if (dc->memory) {
        st.hBitmap = DefaultBitmap();
        st.bitmap = GdiLookupAs<BitmapData>(st.hBitmap, OBJ_BITMAP);
    }
}

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, and mirrored coordinates round
// symmetrically.
long Round(double v) {
    return std::lround(v);
}

// Maps two opposite corners and sorts them, because a flipped axis swaps their order. In
// MM_LOMETRIC with zero origins, (0, 254, 254, 0) maps to the corners (0, -96) and (96, 0), giving
// the device rectangle (0, -96, 96, 0).
RECT DeviceRect(const DCState& st, int l, int t, int r, int b) {
    POINT a = GdiLPtoDP(st, l, t), e = GdiLPtoDP(st, r, b);
    return RECT{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
}

std::vector<POINT> DevicePoints(const DCState& st, const POINT* pts, int count) {
    std::vector<POINT> out;
    // A negative count would turn into a huge size_t, so it is raised to 0 first; the loop then
    // does nothing.
    out.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.push_back(GdiLPtoDP(st, pts[i].x, pts[i].y));
    return out;
}

bool HasPen(const GdiDCData* dc) {
    // PS_NULL is a selected pen that draws nothing, so testing the pointer alone is not enough.
    // The mask strips the other flags stored in the style.
    return dc->st.pen && (dc->st.pen->style & PS_STYLE_MASK) != PS_NULL;
}

void FixedModeExtents(DCState& st) {
    // Logical units per 96 device pixels of the fixed metric and English modes; y grows upwards.
    int units = 0;
    // Each number is the count of logical units in one inch, matched with 96 pixels below.
    // MM_TWIPS has 1440, so 15 twips make one pixel; MM_LOMETRIC counts tenths of a millimetre,
    // and 254 of them are 25.4 mm.
    switch (st.mapMode) {
    case MM_LOMETRIC:
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    // The remaining modes have no fixed scale, so their extents stay as they are.
    default:
        return;
    }
    st.windowExt = SIZE{units, units};
    st.viewportExt = SIZE{96, -96};
}

// Makes the two scales equal by shrinking the viewport extent of the axis with the larger one;
// signs are kept, so a flipped axis stays flipped. Window 100 x 100 with viewport 200 x -50 has
// scales 2 and 0.5, so the width becomes 0.5 * 100 = 50 and the viewport 50 x -50.
void AdjustIsotropic(DCState& st) {
    if (st.mapMode != MM_ISOTROPIC || st.windowExt.cx == 0 || st.windowExt.cy == 0)
        return;
    double sx = std::fabs(double(st.viewportExt.cx) / st.windowExt.cx);
    double sy = std::fabs(double(st.viewportExt.cy) / st.windowExt.cy);
    if (sx > sy)
        st.viewportExt.cx =
            static_cast<LONG>(Round((st.viewportExt.cx < 0 ? -1 : 1) * sy * std::abs(st.windowExt.cx)));
    else if (sy > sx)
        st.viewportExt.cy =
            static_cast<LONG>(Round((st.viewportExt.cy < 0 ? -1 : 1) * sx * std::abs(st.windowExt.cy)));
}

} // namespace

// Coordinates

double GdiScaleX(const DCState& st) {
    // The window extent is the divisor, so a zero one falls back to 1:1. Otherwise the result may
    // be negative, which means that the axis is mirrored.
    if (st.mapMode == MM_TEXT || st.windowExt.cx == 0)
        return 1.0;
    return double(st.viewportExt.cx) / st.windowExt.cx;
}

double GdiScaleY(const DCState& st) {
    if (st.mapMode == MM_TEXT || st.windowExt.cy == 0)
        return 1.0;
    return double(st.viewportExt.cy) / st.windowExt.cy;
}

POINT GdiLPtoDP(const DCState& st, int x, int y) {
    // MM_TEXT only shifts by the two origins and stays in integers, with no rounding.
    if (st.mapMode == MM_TEXT)
        return POINT{x - st.windowOrg.x + st.viewportOrg.x, y - st.windowOrg.y + st.viewportOrg.y};
    // Move to the window origin, scale, then add the viewport origin. In MM_TWIPS with zero
    // origins, logical (1440, 720) gives x = 96 and y = 720 * -96 / 1440 = -48.
    double dx = (double(x) - st.windowOrg.x) * GdiScaleX(st) + st.viewportOrg.x;
    double dy = (double(y) - st.windowOrg.y) * GdiScaleY(st) + st.viewportOrg.y;
    return POINT{static_cast<LONG>(Round(dx)), static_cast<LONG>(Round(dy))};
}

// Inverse of GdiLPtoDP, but a round trip is not exact when several logical units share a pixel: in
// MM_TWIPS, x = 8 maps to 0.53, rounds to pixel 1, and comes back as 15.
POINT GdiDPtoLP(const DCState& st, int x, int y) {
    if (st.mapMode == MM_TEXT)
        return POINT{x - st.viewportOrg.x + st.windowOrg.x, y - st.viewportOrg.y + st.windowOrg.y};
    double sx = GdiScaleX(st), sy = GdiScaleY(st);
    // A scale can be 0 because AdjustIsotropic rounds the extent it shrinks: window 1 x 1000 with
    // viewport 100 x 1 gives a width of 0.001, which becomes 0. The division is then skipped and
    // the result is 0.
    double lx = sx == 0 ? 0 : (double(x) - st.viewportOrg.x) / sx + st.windowOrg.x;
    double ly = sy == 0 ? 0 : (double(y) - st.viewportOrg.y) / sy + st.windowOrg.y;
    return POINT{static_cast<LONG>(Round(lx)), static_cast<LONG>(Round(ly))};
}

// Creation

HDC CreateCompatibleDC(HDC) {
    // The DC passed in has no influence on the new one. Until the caller selects a bitmap, drawing
    // reaches only the shared one-pixel bitmap. The caller must release the result with DeleteDC.
    auto* dc = new GdiDCData;
    dc->memory = true;
    SelectDefaults(dc);
    return dc;
}

// Makes a DC that draws straight onto the surface the bitmap holds at this moment. Because it is
// not marked as a memory DC, SelectObject refuses bitmaps for it and GetDeviceCaps reports the
// screen size instead of the surface size. Returns null when target is not a bitmap.
HDC CreateSurfaceDC(HBITMAP target) {
    auto b = GdiLookupAs<BitmapData>(target, OBJ_BITMAP);
    if (!b)
        return nullptr;
    auto* dc = new GdiDCData;
    dc->memory = false;
    dc->surface = b->surface;
    SelectDefaults(dc);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (!dc)
        return FALSE;
    // The handle is the object's own address, so every remaining copy of it dangles after this.
    // The DC's references to its selected objects go with it.
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ h) {
    if (!dc)
        return nullptr;
    // The lookup yields shared ownership, so the object's data stays alive for as long as it is
    // selected.
    std::shared_ptr<GdiObjectData> o = GdiLookup(h);
    if (!o)
        return nullptr;
    DCState& st = dc->st;
    HGDIOBJ prev = nullptr;
    // The type tag decides both the slot and the static cast, so it has to agree with the real
    // class of the data. Each case saves the old handle before replacing the handle and data pair.
    switch (o->type) {
    case OBJ_PEN:
        prev = st.hPen;
        st.hPen = h;
        st.pen = std::static_pointer_cast<PenData>(o);
        break;
    case OBJ_BRUSH:
        prev = st.hBrush;
        st.hBrush = h;
        st.brush = std::static_pointer_cast<BrushData>(o);
        break;
    case OBJ_FONT:
        prev = st.hFont;
        st.hFont = h;
        st.font = std::static_pointer_cast<FontData>(o);
        break;
    case OBJ_BITMAP:
        if (!dc->memory)
            return nullptr;
        prev = st.hBitmap;
        st.hBitmap = h;
        st.bitmap = std::static_pointer_cast<BitmapData>(o);
        // The visible area is bounded by the bitmap, and the new one may have another size.
        dc->InvalidateClip();
        break;
    case OBJ_REGION:
        // A region is not kept as a selected object, so there is no previous handle to return. The
        // complexity code is widened through intptr_t to fit the handle type, and callers must
        // read it as a number.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(h))));
    default:
        return nullptr;
    }
    return prev;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->st.hPen;
    case OBJ_BRUSH:
        return dc->st.hBrush;
    case OBJ_FONT:
        return dc->st.hFont;
    case OBJ_BITMAP:
        return dc->st.hBitmap;
    default:
        return nullptr;
    }
}

int SaveDC(HDC dc) {
    if (!dc)
        return 0;
    // Pushes a full copy of the state and returns the new depth, so the first save is level 1 and
    // 0 stays free for failure. The dash position lies outside st and is not saved.
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    if (!dc || saved == 0)
        return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Levels count from 1, the vector from 0. With three saves, RestoreDC(-1) and RestoreDC(3)
    // both pick index 2, RestoreDC(1) picks index 0, and -4 gives -1, which the next check
    // rejects.
    int index = saved < 0 ? n + saved : saved - 1; // -1 is the latest
    if (index < 0 || index >= n)
        return FALSE;
    // A DC that is not a memory DC keeps its present bitmap fields across the restore; a memory DC
    // goes back to the bitmap that was selected when the state was saved.
    bool bitmapKept = !dc->memory;
    std::shared_ptr<BitmapData> bm = dc->st.bitmap;
    HGDIOBJ hbm = dc->st.hBitmap;
    dc->st = dc->saved[static_cast<size_t>(index)];
    if (bitmapKept) {
        dc->st.bitmap = bm;
        dc->st.hBitmap = hbm;
    }
    // Drops the restored level together with all later ones, so each saved level can be restored
    // only once.
    dc->saved.resize(static_cast<size_t>(index));
    // Both the clip and the bitmap may just have changed.
    dc->InvalidateClip();
    return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
    // A printer DC answers from its page surface and its own resolution. Without a surface there
    // is no page to measure, and the general answers below apply.
    if (dc && dc->print && dc->Surface()) {
        const GdiSurface* page = dc->Surface();
        switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
        case DESKTOPHORZRES:
            return page->width;
        case VERTRES:
        case DESKTOPVERTRES:
            return page->height;
        case HORZSIZE:
            // Pixels to millimetres, rounded by adding 0.5: a page 2550 pixels wide at 300 dpi is
            // 2550 * 25.4 / 300 = 215.9, reported as 216.
            return static_cast<int>(page->width * 25.4 / dc->print->dpi + 0.5);
        case VERTSIZE:
            return static_cast<int>(page->height * 25.4 / dc->print->dpi + 0.5);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dc->print->dpi;
        case NUMCOLORS:
            return dc->print->kind == 1 ? 2 : 16777216;
        // Indices not listed here leave the switch and get the display answers below; BITSPIXEL,
        // for example, is 32 for a printer as well.
        default:
            break;
        }
    }
    GdiSurface* s = dc ? dc->Surface() : nullptr;
    // Only a memory DC reports the size of its bitmap. Other DCs, and a null handle, report a
    // fixed screen of 1920 x 1080.
    bool windowed = dc && !dc->memory;
    int w = (s && !windowed) ? s->width : 1920;
    int h = (s && !windowed) ? s->height : 1080;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Physical size follows from the pixel count and the screen density: 1920 pixels at 96 per
        // inch are 1920 * 25.4 / 96 = 508 mm.
        return static_cast<int>(Round(w * 25.4 / GetScreenPixelsPerInch()));
    case VERTSIZE:
        return static_cast<int>(Round(h * 25.4 / GetScreenPixelsPerInch()));
    case HORZRES:
    case DESKTOPHORZRES:
        return w;
    case VERTRES:
    case DESKTOPVERTRES:
        return h;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case NUMFONTS:
        return 0;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        // The diagonal that belongs to the two aspect values of 36: the root of 36 * 36 + 36 * 36
        // is about 50.9.
        return 51;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return GetScreenPixelsPerInch();
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHDIB;
    case VREFRESH:
        return 60;
    default: // the physical page values only exist for printers
        return 0;
    }
}

// Generates a setter and getter pair for a state field that accepts any value: the setter stores v
// unchecked and returns the old one, and both return failure for a null DC. Fields with a limited
// set of modes have handwritten setters below instead.
#define DC_STATE_ACCESSORS(Type, SetName, GetName, field, failure)                                           \
    Type SetName(HDC dc, Type v) {                                                                           \
        if (!dc)                                                                                             \
            return failure;                                                                                  \
        Type old = dc->st.field;                                                                             \
        dc->st.field = v;                                                                                    \
        return old;                                                                                          \
    }                                                                                                        \
    Type GetName(HDC dc) {                                                                                   \
        return dc ? dc->st.field : failure;                                                                  \
    }

DC_STATE_ACCESSORS(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
DC_STATE_ACCESSORS(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
DC_STATE_ACCESSORS(UINT, SetTextAlign, GetTextAlign, textAlign, GDI_ERROR)
#undef DC_STATE_ACCESSORS

int SetBkMode(HDC dc, int mode) {
    // An invalid mode is refused before anything is stored, so the getter can only return a mode
    // that passed this test or the initial one. The other mode setters follow the same pattern,
    // with 0 as the failure value.
    if (!dc || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    int old = dc->st.bkMode;
    dc->st.bkMode = mode;
    return old;
}
int GetBkMode(HDC dc) {
    return dc ? dc->st.bkMode : 0;
}

int SetROP2(HDC dc, int mode) {
    if (!dc || mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    int old = dc->st.rop2;
    dc->st.rop2 = mode;
    return old;
}
int GetROP2(HDC dc) {
    return dc ? dc->st.rop2 : 0;
}

int SetPolyFillMode(HDC dc, int mode) {
    if (!dc || (mode != ALTERNATE && mode != WINDING))
        return 0;
    int old = dc->st.polyFillMode;
    dc->st.polyFillMode = mode;
    return old;
}
int GetPolyFillMode(HDC dc) {
    return dc ? dc->st.polyFillMode : 0;
}

int SetStretchBltMode(HDC dc, int mode) {
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    int old = dc->st.stretchMode;
    dc->st.stretchMode = mode;
    return old;
}
int GetStretchBltMode(HDC dc) {
    return dc ? dc->st.stretchMode : 0;
}

int SetArcDirection(HDC dc, int dir) {
    if (!dc || (dir != AD_CLOCKWISE && dir != AD_COUNTERCLOCKWISE))
        return 0;
    int old = dc->st.arcDirection;
    dc->st.arcDirection = dir;
    return old;
}

int SetTextCharacterExtra(HDC dc, int extra) {
    if (!dc)
        return static_cast<int>(0x80000000u);
    int old = dc->st.charExtra;
    dc->st.charExtra = extra;
    return old;
}

COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->st.dcBrushColor;
    // Keeps the three colour bytes and clears the top one: 0x02FF8000 is stored as 0xFF8000.
    dc->st.dcBrushColor = c & 0xFFFFFF;
    return old;
}

COLORREF SetDCPenColor(HDC dc, COLORREF c) {
    if (!dc)
        return CLR_INVALID;
    COLORREF old = dc->st.dcPenColor;
    dc->st.dcPenColor = c & 0xFFFFFF;
    return old;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
    if (!dc)
        return FALSE;
    // The old origin is optional and is written before the new one is stored, so it always holds
    // the earlier value.
    if (old)
        *old = dc->st.brushOrg;
    dc->st.brushOrg = POINT{x, y};
    return TRUE;
}

// Mapping

int SetMapMode(HDC dc, int mode) {
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = dc->st.mapMode;
    dc->st.mapMode = mode;
    // Only the extents depend on the mode; both origins survive a change of mode.
    if (mode == MM_TEXT) {
        // Resetting to 1:1 matters even though MM_TEXT ignores the extents, because a later switch
        // to MM_ISOTROPIC or MM_ANISOTROPIC starts from them.
        dc->st.windowExt = SIZE{1, 1};
        dc->st.viewportExt = SIZE{1, 1};
    } else if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        // The extents of the mode left behind stay (1:1 after MM_TEXT) until the caller sets its own.
        AdjustIsotropic(dc->st);
    } else {
        FixedModeExtents(dc->st);
    }
    return old;
}
int GetMapMode(HDC dc) {
    return dc ? dc->st.mapMode : 0;
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.windowOrg;
    dc->st.windowOrg = POINT{x, y};
    return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.viewportOrg;
    dc->st.viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    if (!dc)
        return FALSE;
    // The offset is in logical units and is added unscaled, since the window origin is itself a
    // logical point. The viewport version below does the same in device pixels.
    return SetWindowOrgEx(dc, dc->st.windowOrg.x + dx, dc->st.windowOrg.y + dy, old);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old) {
    if (!dc)
        return FALSE;
    return SetViewportOrgEx(dc, dc->st.viewportOrg.x + dx, dc->st.viewportOrg.y + dy, old);
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.windowExt;
    // The old extent has already been written by now, so a caller can read it even when the new
    // one is ignored or refused.
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE; // ignored in the fixed modes
    // A zero window extent would later be a divisor in the scale.
    if (x == 0 || y == 0)
        return FALSE;
    dc->st.windowExt = SIZE{x, y};
    // In MM_ISOTROPIC this can shrink the viewport, so order matters. Starting from 1:1, window
    // (100, 50) and then viewport (300, 200) ends with a viewport of 300 x 150; the reverse order
    // first cuts the viewport to 200 x 200 and ends with 200 x 100.
    AdjustIsotropic(dc->st);
    return TRUE;
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.viewportExt;
    if (dc->st.mapMode != MM_ISOTROPIC && dc->st.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    dc->st.viewportExt = SIZE{x, y};
    AdjustIsotropic(dc->st);
    return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT p) {
    if (!dc || !p)
        return FALSE;
    *p = dc->st.windowOrg;
    return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT p) {
    if (!dc || !p)
        return FALSE;
    *p = dc->st.viewportOrg;
    return TRUE;
}
BOOL GetWindowExtEx(HDC dc, SIZE* s) {
    if (!dc || !s)
        return FALSE;
    *s = dc->st.windowExt;
    return TRUE;
}
BOOL GetViewportExtEx(HDC dc, SIZE* s) {
    if (!dc || !s)
        return FALSE;
    *s = dc->st.viewportExt;
    return TRUE;
}

BOOL LPtoDP(HDC dc, LPPOINT pts, int count) {
    // A null array is accepted when there is nothing to convert; a count of zero or less succeeds
    // without touching memory. The points are converted in place.
    if (!dc || (!pts && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        pts[i] = GdiLPtoDP(dc->st, pts[i].x, pts[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT pts, int count) {
    if (!dc || (!pts && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        pts[i] = GdiDPtoLP(dc->st, pts[i].x, pts[i].y);
    return TRUE;
}

// Clipping (kept in device coordinates)

int SelectClipRgn(HDC dc, HRGN rgn) {
    if (!dc)
        return RGN_ERROR;
    dc->InvalidateClip();
    // No region means no clipping at all. That differs from an empty region, which sets hasClip
    // with no rectangles and hides everything.
    if (!rgn) {
        dc->st.hasClip = false;
        dc->st.clip.clear();
        return SIMPLEREGION;
    }
    auto r = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    // An unknown handle leaves the earlier clip in force.
    if (!r)
        return RGN_ERROR;
    dc->st.hasClip = true;
    // The rectangles are copied, so later changes to the region do not reach the DC. They are
    // taken as device coordinates without mapping, unlike the rectangles given to
    // IntersectClipRect and ExcludeClipRect.
    dc->st.clip = r->rects;
    return gdi_region::Complexity(dc->st.clip);
}

namespace {
// Gives ExcludeClipRect a finite area to cut from, since "no clip" has no rectangles to subtract
// from. Without a surface the area is empty.
std::vector<RECT> CurrentClipOrAll(GdiDCData* dc) {
    if (dc->st.hasClip)
        return dc->st.clip;
    GdiSurface* s = dc->Surface();
    // Without a clip region the whole device is visible.
    return {RECT{0, 0, s ? s->width : 0, s ? s->height : 0}};
}
} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return RGN_ERROR;
    RECT r = DeviceRect(dc->st, left, top, right, bottom);
    // With no clip yet, the rectangle itself becomes the clip. An empty rectangle must produce an
    // empty list, not a degenerate entry, so that nothing is visible.
    if (dc->st.hasClip)
        dc->st.clip = gdi_region::Intersect(dc->st.clip, r);
    else
        dc->st.clip = (r.right > r.left && r.bottom > r.top) ? std::vector<RECT>{r} : std::vector<RECT>{};
    dc->st.hasClip = true;
    dc->InvalidateClip();
    return gdi_region::Complexity(dc->st.clip);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return RGN_ERROR;
    RECT r = DeviceRect(dc->st, left, top, right, bottom);
    std::vector<RECT> cut;
    if (r.right > r.left && r.bottom > r.top)
        cut.push_back(r);
    // Cutting (0, 0, 100, 50) from an unclipped 100 x 100 surface leaves (0, 50, 100, 100). The
    // starting area has to be read before hasClip is set below, or the whole surface would look
    // like an empty clip.
    dc->st.clip = gdi_region::Combine(CurrentClipOrAll(dc), cut, RGN_DIFF);
    dc->st.hasClip = true;
    dc->InvalidateClip();
    return gdi_region::Complexity(dc->st.clip);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
    if (!dc)
        return RGN_ERROR;
    // An unlimited clip stays unlimited wherever it is moved.
    if (!dc->st.hasClip)
        return SIMPLEREGION;
    // A distance is only scaled; the origins play no part. In MM_TWIPS, dx = 150 moves the clip 10
    // pixels right and dy = 150 moves it 10 pixels up, as the y scale is negative.
    int ddx = static_cast<int>(Round(dx * GdiScaleX(dc->st)));
    int ddy = static_cast<int>(Round(dy * GdiScaleY(dc->st)));
    for (RECT& r : dc->st.clip) {
        r.left += ddx;
        r.right += ddx;
        r.top += ddy;
        r.bottom += ddy;
    }
    dc->InvalidateClip();
    return gdi_region::Complexity(dc->st.clip);
}

int GetClipBox(HDC dc, LPRECT r) {
    if (!dc || !r)
        return RGN_ERROR;
    const std::vector<RECT>& clip = dc->EffectiveClip();
    RECT b = gdi_region::Bounds(clip);
    // The clip is kept in device pixels, so its bounds are mapped back to logical units and sorted
    // again in case an axis is flipped.
    POINT a = GdiDPtoLP(dc->st, b.left, b.top), e = GdiDPtoLP(dc->st, b.right, b.bottom);
    *r = RECT{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
    return gdi_region::Complexity(clip);
}

BOOL PtVisible(HDC dc, int x, int y) {
    if (!dc)
        return FALSE;
    POINT p = GdiLPtoDP(dc->st, x, y);
    return gdi_region::Contains(dc->EffectiveClip(), p.x, p.y);
}

// Lines

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->st.current;
    // Kept in logical units, so a change of mapping before the next LineTo also moves the point
    // where that line starts.
    dc->st.current = POINT{x, y};
    // A new starting point restarts the dash pattern.
    dc->dashPos = 0;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT p) {
    if (!dc || !p)
        return FALSE;
    *p = dc->st.current;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc)
        return FALSE;
    std::vector<POINT> pts{GdiLPtoDP(dc->st, dc->st.current.x, dc->st.current.y), GdiLPtoDP(dc->st, x, y)};
    // The dash position is not reset here, so a dashed pen can carry its pattern on from one
    // LineTo to the next.
    GdiDrawPolyline(dc, pts, false);
    dc->st.current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
    if (!dc || !pts || count < 2)
        return FALSE;
    // An independent figure: the dash pattern starts afresh, and the current position is neither
    // used nor moved.
    dc->dashPos = 0;
    GdiDrawPolyline(dc, DevicePoints(dc->st, pts, count), false);
    return TRUE;
}

BOOL PolylineTo(HDC dc, const POINT* pts, int count) {
    if (!dc || !pts || count < 1)
        return FALSE;
    // The current position is the first vertex, which is why one further point is enough to draw a
    // line.
    std::vector<POINT> all{GdiLPtoDP(dc->st, dc->st.current.x, dc->st.current.y)};
    for (int i = 0; i < count; ++i)
        all.push_back(GdiLPtoDP(dc->st, pts[i].x, pts[i].y));
    GdiDrawPolyline(dc, all, false);
    dc->st.current = pts[count - 1];
    return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polys) {
    if (!dc || !pts || !counts || polys <= 0)
        return FALSE;
    std::vector<std::vector<POINT>> all;
    const POINT* p = pts;
    for (int i = 0; i < polys; ++i) {
        // The counts are checked while the points are converted, before any drawing, so a bad
        // count leaves the surface untouched.
        if (counts[i] < 2)
            return FALSE;
        all.push_back(DevicePoints(dc->st, p, counts[i]));
        p += counts[i];
    }
    // All polygons are filled in one call so that the fill mode can settle where they overlap,
    // such as a hole inside an outer shape. The outlines follow, on top of the fill, each with a
    // fresh dash pattern.
    GdiFillPolygon(dc, all, dc->st.polyFillMode);
    for (auto& poly : all) {
        dc->dashPos = 0;
        GdiDrawPolyline(dc, poly, true);
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) {
    if (count < 2)
        return FALSE;
    INT n = count;
    // The null checks on dc and pts are left to PolyPolygon.
    return PolyPolygon(dc, pts, &n, 1);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return FALSE;
    RECT r = DeviceRect(dc->st, left, top, right, bottom);
    const BrushData* brush = dc->st.brush.get();
    if (!HasPen(dc)) {
        // Without a pen the right and bottom line stay empty.
        GdiFillRectBrush(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, dc->st.rop2);
        return TRUE;
    }
    const PenData* pen = dc->st.pen.get();
    // Pen widths are logical, but never come out thinner than one pixel. In MM_TWIPS a width of 30
    // becomes 30 * 96 / 1440 = 2 pixels; the horizontal scale serves for all four sides.
    int w =
        pen->width <= 1 ? 1 : std::max(1, static_cast<int>(Round(pen->width * std::fabs(GdiScaleX(dc->st)))));
    UINT style = pen->style & PS_STYLE_MASK;
    if (w > 1 && style != PS_INSIDEFRAME) {
        // A wide pen straddles the outline.
        int grow = (w - 1) / 2;
        r = RECT{r.left - grow, r.top - grow, r.right + (w - 1 - grow), r.bottom + (w - 1 - grow)};
    }
    // Fills only what lies inside the frame, and only if something is left between the two sides.
    if (r.right - r.left > 2 * w && r.bottom - r.top > 2 * w)
        GdiFillRectBrush(dc, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush, dc->st.rop2);
    // Dash patterns apply to one-pixel pens only; wider pens go on to the solid frame below. The
    // corners use right - 1 and bottom - 1 because those edges are exclusive.
    if (w == 1 && style != PS_SOLID && style != PS_INSIDEFRAME) {
        dc->dashPos = 0;
        GdiDrawPolyline(
            dc, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
            true);
        return TRUE;
    }
    // Solid frame as four bands that do not overlap, so raster operations touch each pixel once.
    BrushData penBrush;
    penBrush.style = BS_SOLID;
    penBrush.color = GdiPenColor(dc, pen);
    int rop = dc->st.rop2;
    // The clamps keep the bands apart in a rectangle thinner than two pens: from 0 to 3 with a
    // 2-pixel pen, t2 is 2 and b2 is max(1, 2) = 2, so the bands cover rows 0 to 1 and row 2.
    int t2 = std::min(r.top + w, r.bottom), b2 = std::max(r.bottom - w, t2);
    GdiFillRectBrush(dc, RECT{r.left, r.top, r.right, t2}, &penBrush, rop);
    GdiFillRectBrush(dc, RECT{r.left, b2, r.right, r.bottom}, &penBrush, rop);
    // The side bands run only between t2 and b2, as the corners already belong to the top and
    // bottom bands.
    int l2 = std::min(r.left + w, r.right), r2 = std::max(r.right - w, l2);
    GdiFillRectBrush(dc, RECT{r.left, t2, l2, b2}, &penBrush, rop);
    GdiFillRectBrush(dc, RECT{r2, t2, r.right, b2}, &penBrush, rop);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!dc)
        return FALSE;
    GdiEllipse(dc, DeviceRect(dc->st, left, top, right, bottom), true, true, 0, POINT{0, 0}, POINT{0, 0});
    return TRUE;
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    if (!dc)
        return FALSE;
    POINT s = GdiLPtoDP(dc->st, xStart, yStart), e = GdiLPtoDP(dc->st, xEnd, yEnd);
    // A y axis that points up mirrors the sense of rotation on the device.
    int oldDir = dc->st.arcDirection;
    // The product is negative when exactly one axis is mirrored. With both mirrored the figure is
    // turned by half a circle, which keeps the sense of rotation, so the direction is left alone.
    if (GdiScaleY(dc->st) * GdiScaleX(dc->st) < 0)
        dc->st.arcDirection = oldDir == AD_CLOCKWISE ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
    GdiEllipse(dc, DeviceRect(dc->st, left, top, right, bottom), false, true, 1, s, e);
    // The swap was only for this call; the caller's setting must read the same afterwards.
    dc->st.arcDirection = oldDir;
    return TRUE;
}

int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
    auto b = GdiLookupAs<BrushData>(brush, OBJ_BRUSH);
    if (!dc || !r || !b)
        return 0;
    // Always copies the brush: the DC's raster operation applies to Rectangle and the polygons,
    // but not here.
    GdiFillRectBrush(dc, DeviceRect(dc->st, r->left, r->top, r->right, r->bottom), b.get(), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
    auto b = GdiLookupAs<BrushData>(brush, OBJ_BRUSH);
    if (!dc || !rc || !b)
        return 0;
    RECT r = DeviceRect(dc->st, rc->left, rc->top, rc->right, rc->bottom);
    if (r.right <= r.left || r.bottom <= r.top)
        return 0;
    // The frame is one device pixel thick whatever the mapping, and it uses the given brush, not
    // the pen.
    GdiFillRectBrush(dc, RECT{r.left, r.top, r.right, r.top + 1}, b.get(), R2_COPYPEN);
    // At a height of one pixel the bottom row is the top row, already painted; the width check
    // below does the same for the right column.
    if (r.bottom - r.top > 1)
        GdiFillRectBrush(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, b.get(), R2_COPYPEN);
    GdiFillRectBrush(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, b.get(), R2_COPYPEN);
    if (r.right - r.left > 1)
        GdiFillRectBrush(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, b.get(), R2_COPYPEN);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rc) {
    if (!dc || !rc)
        return FALSE;
    BrushData white;
    white.color = RGB(255, 255, 255);
    // XOR with white flips every colour bit, so inverting the same rectangle a second time brings
    // the old pixels back.
    GdiFillRectBrush(dc, DeviceRect(dc->st, rc->left, rc->top, rc->right, rc->bottom), &white, R2_XORPEN);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rc) {
    if (!dc || !rc)
        return FALSE;
    // Drawn by XOR, so a second call with the same rectangle removes it.
    GdiXorFocusRect(dc, DeviceRect(dc->st, rc->left, rc->top, rc->right, rc->bottom));
    return TRUE;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    auto r = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    auto b = GdiLookupAs<BrushData>(brush, OBJ_BRUSH);
    if (!dc || !r || !b)
        return FALSE;
    // Here the region is in logical coordinates and each rectangle is mapped, whereas
    // SelectClipRgn takes the same data as device pixels. Rectangles that share an edge map it to
    // the same pixel, so no gap opens between them.
    for (const RECT& q : r->rects)
        GdiFillRectBrush(dc, DeviceRect(dc->st, q.left, q.top, q.right, q.bottom), b.get(), R2_COPYPEN);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
    if (!dc || !dc->Surface())
        return CLR_INVALID;
    POINT p = GdiLPtoDP(dc->st, x, y);
    if (!gdi_region::Contains(dc->EffectiveClip(), p.x, p.y))
        return CLR_INVALID;
    // Written directly to the surface, so neither the raster operation nor a brush takes part.
    dc->Surface()->Set(p.x, p.y, ColorToPixel(c));
    // Returns the requested colour without its top byte, which can never equal CLR_INVALID;
    // SetPixelV relies on that to tell success from failure.
    return c & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF c) {
    return SetPixel(dc, x, y, c) != CLR_INVALID;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc || !dc->Surface())
        return CLR_INVALID;
    POINT p = GdiLPtoDP(dc->st, x, y);
    // Reading obeys the clip as well: a pixel that exists on the surface but is clipped away gives
    // CLR_INVALID.
    if (!gdi_region::Contains(dc->EffectiveClip(), p.x, p.y))
        return CLR_INVALID;
    return PixelToColor(dc->Surface()->Get(p.x, p.y));
}
