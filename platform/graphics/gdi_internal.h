#pragma once
// Inside of the drawing layer: pixel surfaces, the records behind the handles and the device-context
// state. Only the layer's own sources include this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/gdi_types.h"

// Pixels are kept as 32-bit words 0x00RRGGBB (blue in the lowest byte in memory, the DIB layout);
// COLORREF has red in the low byte, so the two differ by a swap of red and blue.
inline uint32_t ColorToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF PixelToColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}

// A rectangle of pixels: 32 or 24 bits per pixel, rows top-down or bottom-up (a DIB with a positive
// height), memory owned or lent by a DIB section caller.
struct GdiSurface {
    int width = 0;
    int height = 0;
    int bpp = 32;
    int stride = 0;
    bool bottomUp = false;
    uint8_t* bits = nullptr;
    std::vector<uint8_t> storage;

    static std::shared_ptr<GdiSurface> Create(int w, int h, int bpp = 32, bool bottomUp = false);
    uint8_t* Row(int y) const {
        return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
    }
    uint32_t Get(int x, int y) const {
        const uint8_t* p = Row(y);
        if (bpp == 32)
            return reinterpret_cast<const uint32_t*>(p)[x] & 0xFFFFFFu;
        p += x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    void Set(int x, int y, uint32_t v) {
        uint8_t* p = Row(y);
        if (bpp == 32) {
            reinterpret_cast<uint32_t*>(p)[x] = v & 0xFFFFFFu;
            return;
        }
        p += x * 3;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
};

struct GdiObjectData {
    explicit GdiObjectData(int t) : type(t) {}
    virtual ~GdiObjectData() = default;
    int type;
    bool stock = false;
};

struct PenData : GdiObjectData {
    PenData() : GdiObjectData(OBJ_PEN) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // DC_PEN: colour taken from the DC
};

struct BrushData : GdiObjectData {
    BrushData() : GdiObjectData(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<GdiSurface> pattern; // BS_PATTERN
    bool dcBrush = false;                // DC_BRUSH: colour taken from the DC
};

struct ResolvedFont;
struct FontData : GdiObjectData {
    FontData() : GdiObjectData(OBJ_FONT) {}
    LOGFONT lf{};
    std::mutex lock;
    std::shared_ptr<ResolvedFont> resolved; // cached face, filled on first use
    double resolvedScale = 1;               // the mapping scale it was made for
};

struct BitmapData : GdiObjectData {
    BitmapData() : GdiObjectData(OBJ_BITMAP) {}
    std::shared_ptr<GdiSurface> surface;
    bool dibSection = false;
    SIZE dimension{0, 0}; // SetBitmapDimension
};

struct RgnData : GdiObjectData {
    RgnData() : GdiObjectData(OBJ_REGION) {}
    std::vector<RECT> rects; // disjoint, non-empty
};

// Handle table: a handle is valid while it is registered; the records are shared so that an object
// deleted while still selected lives until the device context lets go of it.
// A freshly made handle converts to whichever handle type the creating function returns.
struct GdiNewHandle {
    void* p;
    template <class T> operator T*() const { return static_cast<T*>(p); }
};
GdiNewHandle GdiRegister(std::shared_ptr<GdiObjectData> obj);
std::shared_ptr<GdiObjectData> GdiLookup(HGDIOBJ h);
template <class H> H GdiHandle(HGDIOBJ h) {
    return static_cast<H>(h);
}
template <class T> std::shared_ptr<T> GdiLookupAs(HGDIOBJ h, int type) {
    std::shared_ptr<GdiObjectData> o = GdiLookup(h);
    if (!o || o->type != type)
        return nullptr;
    return std::static_pointer_cast<T>(o);
}

// Region algebra on disjoint rectangle lists.
namespace gdi_region {
std::vector<RECT> Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);
std::vector<RECT> Intersect(const std::vector<RECT>& a, const RECT& r);
RECT Bounds(const std::vector<RECT>& a);
bool Contains(const std::vector<RECT>& a, int x, int y);
int Complexity(const std::vector<RECT>& a);
// Calls span(y, x0, x1) for every run of pixels [x0, x1) of row y in [yTop, yBottom) whose centres the
// polygons cover by the fill mode (ALTERNATE or WINDING), row by row from the top.
void PolygonSpans(const std::vector<std::vector<POINT>>& polys, int fillMode, int yTop, int yBottom,
                  const std::function<void(int y, int x0, int x1)>& span);
// The pixels a polygon fill covers, as disjoint rectangles.
std::vector<RECT> FromPolygons(const std::vector<std::vector<POINT>>& polys, int fillMode);
} // namespace gdi_region

struct HDC__;
typedef HDC__ GdiDCData;

// A printer DC's page: drawn into a raster surface of the page's pixels, its text runs also kept so
// that the page written as a PDF carries them as text.
struct ResolvedFont;
struct GdiPrintText {
    std::string text;
    double x = 0.0; // device position of the run's baseline start
    double y = 0.0;
    double angle = 0.0; // radians, counter-clockwise
    COLORREF color = 0;
    std::shared_ptr<ResolvedFont> font;
};
struct GdiPrintJob {
    std::string path; // the PDF file of the page
    int kind = 0;     // printer kind: 0 colour, 1 monochrome
    int dpi = 150;
    HBITMAP page = nullptr; // owned
    std::vector<GdiPrintText> texts;
    GdiPrintJob() = default;
    GdiPrintJob(const GdiPrintJob&) = delete;
    GdiPrintJob& operator=(const GdiPrintJob&) = delete;
    ~GdiPrintJob();
};

struct DCState {
    std::shared_ptr<PenData> pen;
    std::shared_ptr<BrushData> brush;
    std::shared_ptr<FontData> font;
    std::shared_ptr<BitmapData> bitmap;
    HGDIOBJ hPen = nullptr;
    HGDIOBJ hBrush = nullptr;
    HGDIOBJ hFont = nullptr;
    HGDIOBJ hBitmap = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    POINT brushOrg{0, 0};
    POINT current{0, 0}; // logical
    bool hasClip = false;
    std::vector<RECT> clip; // device coordinates
};

struct HDC__ {
    DCState st;
    std::vector<DCState> saved;
    bool memory = false;                 // memory DC: draws into its selected bitmap
    std::shared_ptr<GdiSurface> surface; // window DC: the window's surface
    POINT origin{0, 0};                  // window DC: device origin inside the surface
    bool hasSystemClip = false;          // window DC: the area it may draw into (surface coordinates)
    RECT systemClip{0, 0, 0, 0};
    int dashPos = 0; // position in the pen's dash pattern
    std::shared_ptr<GdiPrintJob> print; // a printer DC's page, else null
    // Effective clip in surface coordinates, rebuilt when dirty.
    bool clipDirty = true;
    std::vector<RECT> effClip;
    RECT effBounds{0, 0, 0, 0};

    GdiSurface* Surface() const;
    const std::vector<RECT>& EffectiveClip();
    void InvalidateClip() { clipDirty = true; }
};

// Coordinates
POINT GdiLPtoDP(const DCState& st, int x, int y);
POINT GdiDPtoLP(const DCState& st, int x, int y);
double GdiScaleX(const DCState& st);
double GdiScaleY(const DCState& st);

// Raster work (raster.cpp), all in device coordinates
struct PixelOp;
void GdiFillRectBrush(GdiDCData* dc, RECT r, const BrushData* brush, int rop2);
void GdiFillRectPixel(GdiDCData* dc, RECT r, uint32_t pixel);
void GdiDrawPolyline(GdiDCData* dc, const std::vector<POINT>& pts, bool closed);
void GdiFillPolygon(GdiDCData* dc, const std::vector<std::vector<POINT>>& polys, int fillMode);
void GdiEllipse(GdiDCData* dc, RECT box, bool fill, bool outline, int arcMode, POINT start, POINT end);
void GdiBlendMask(GdiDCData* dc, int x0, int y0, int w, int h, const uint8_t* mask, int maskStride,
                  uint32_t pixel);
void GdiXorFocusRect(GdiDCData* dc, RECT r);
uint32_t GdiRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d);
uint32_t GdiBrushPixel(const GdiDCData* dc, const BrushData* brush, int x, int y, bool* transparent);
COLORREF GdiPenColor(const GdiDCData* dc, const PenData* pen);
