// Handle table, stock objects and the creation, query and deletion of pens, brushes, fonts, bitmaps
// and regions.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/base/text_encoding.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObjectData>> objects;
};

HandleTable& Table() {
    static HandleTable* t = new HandleTable; // lives to process exit; stock objects are in it
    return *t;
}

std::shared_ptr<PenData> MakePen(UINT style, int width, COLORREF color) {
    auto p = std::make_shared<PenData>();
    p->style = style;
    p->width = width;
    p->color = color & 0xFFFFFF;
    return p;
}

std::shared_ptr<BrushData> MakeBrush(UINT style, COLORREF color, int hatch = 0) {
    auto b = std::make_shared<BrushData>();
    b->style = style;
    b->color = color & 0xFFFFFF;
    b->hatch = hatch;
    return b;
}

std::shared_ptr<FontData> MakeFont(int height, int weight, const char* face, BYTE pitch) {
    auto f = std::make_shared<FontData>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfPitchAndFamily = pitch;
    snprintf(f->lf.lfFaceName, LF_FACESIZE, "%s", face);
    return f;
}

struct StockObjects {
    HGDIOBJ objects[20] = {};
    HGDIOBJ sysBrushes[31] = {};
    StockObjects() {
        auto reg = [&](int i, std::shared_ptr<GdiObjectData> o) {
            o->stock = true;
            objects[i] = GdiRegister(std::move(o));
        };
        reg(WHITE_BRUSH, MakeBrush(BS_SOLID, RGB(255, 255, 255)));
        reg(LTGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(192, 192, 192)));
        reg(GRAY_BRUSH, MakeBrush(BS_SOLID, RGB(128, 128, 128)));
        reg(DKGRAY_BRUSH, MakeBrush(BS_SOLID, RGB(64, 64, 64)));
        reg(BLACK_BRUSH, MakeBrush(BS_SOLID, RGB(0, 0, 0)));
        reg(NULL_BRUSH, MakeBrush(BS_NULL, 0));
        reg(WHITE_PEN, MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
        reg(BLACK_PEN, MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
        reg(NULL_PEN, MakePen(PS_NULL, 1, 0));
        // Fonts as the classic display answers them; faces resolved through fontconfig.
        reg(OEM_FIXED_FONT, MakeFont(12, FW_NORMAL, "Terminal", FIXED_PITCH | FF_MODERN));
        reg(ANSI_FIXED_FONT, MakeFont(12, FW_NORMAL, "Courier", FIXED_PITCH | FF_MODERN));
        reg(ANSI_VAR_FONT, MakeFont(12, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
        reg(SYSTEM_FONT, MakeFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
        reg(DEVICE_DEFAULT_FONT, MakeFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS));
        reg(SYSTEM_FIXED_FONT, MakeFont(15, FW_NORMAL, "Fixedsys", FIXED_PITCH | FF_MODERN));
        reg(DEFAULT_GUI_FONT, MakeFont(-11, FW_NORMAL, "MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
        auto dcBrush = MakeBrush(BS_SOLID, RGB(255, 255, 255));
        dcBrush->dcBrush = true;
        reg(DC_BRUSH, dcBrush);
        auto dcPen = MakePen(PS_SOLID, 1, 0);
        dcPen->dcPen = true;
        reg(DC_PEN, dcPen);
        auto pal = std::make_shared<GdiObjectData>(OBJ_PAL);
        reg(DEFAULT_PALETTE, pal);
        for (int i = 0; i < 31; ++i) {
            auto b = MakeBrush(BS_SOLID, GetSysColor(i));
            b->stock = true;
            sysBrushes[i] = GdiRegister(b);
        }
    }
};

StockObjects& Stock() {
    static StockObjects* s = new StockObjects;
    return *s;
}

// The classic Windows palette: the look of the dialogs the program was drawn for.
const COLORREF kSysColors[31] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(0, 128, 128),   // COLOR_BACKGROUND
    RGB(0, 0, 128),     // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(192, 192, 192), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(192, 192, 192), // COLOR_ACTIVEBORDER
    RGB(192, 192, 192), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(0, 0, 128),     // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(192, 192, 192), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),       // COLOR_3DDKSHADOW
    RGB(223, 223, 223), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unused
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(16, 132, 208),  // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181), // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 0, 128),     // COLOR_MENUHILIGHT
    RGB(192, 192, 192), // COLOR_MENUBAR
};

} // namespace

std::shared_ptr<GdiSurface> GdiSurface::Create(int w, int h, int bpp, bool bottomUp) {
    auto s = std::make_shared<GdiSurface>();
    s->width = std::max(w, 0);
    s->height = std::max(h, 0);
    s->bpp = bpp == 24 ? 24 : 32;
    s->stride = ((s->width * (s->bpp / 8)) + 3) & ~3;
    s->bottomUp = bottomUp;
    s->storage.assign(static_cast<size_t>(s->stride) * static_cast<size_t>(std::max(s->height, 1)), 0);
    s->bits = s->storage.data();
    return s;
}

GdiNewHandle GdiRegister(std::shared_ptr<GdiObjectData> obj) {
    HandleTable& t = Table();
    HGDIOBJ h = obj.get();
    std::lock_guard<std::mutex> g(t.lock);
    t.objects[h] = std::move(obj);
    return GdiNewHandle{h};
}

std::shared_ptr<GdiObjectData> GdiLookup(HGDIOBJ h) {
    if (!h)
        return nullptr;
    Stock();
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : it->second;
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= 20)
        return nullptr;
    return Stock().objects[index];
}

DWORD GetSysColor(int index) {
    if (index < 0 || index >= 31)
        return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= 31)
        return nullptr;
    return static_cast<HBRUSH>(Stock().sysBrushes[index]);
}

BOOL DeleteObject(HGDIOBJ h) {
    std::shared_ptr<GdiObjectData> o = GdiLookup(h);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    std::shared_ptr<GdiObjectData> keep; // released outside the lock
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.objects.find(h);
    if (it != t.objects.end()) {
        keep = std::move(it->second);
        t.objects.erase(it);
    }
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
    std::shared_ptr<GdiObjectData> o = GdiLookup(h);
    return o ? static_cast<DWORD>(o->type) : 0;
}

int GetObject(HGDIOBJ h, int size, LPVOID buffer) {
    std::shared_ptr<GdiObjectData> o = GdiLookup(h);
    if (!o)
        return 0;
    switch (o->type) {
    case OBJ_PEN: {
        auto* p = static_cast<PenData*>(o.get());
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        if (!buffer)
            return sizeof lp;
        if (size < static_cast<int>(sizeof lp))
            return 0;
        memcpy(buffer, &lp, sizeof lp);
        return sizeof lp;
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushData*>(o.get());
        LOGBRUSH lb{b->style, b->color, static_cast<uintptr_t>(b->hatch)};
        if (!buffer)
            return sizeof lb;
        if (size < static_cast<int>(sizeof lb))
            return 0;
        memcpy(buffer, &lb, sizeof lb);
        return sizeof lb;
    }
    case OBJ_FONT: {
        auto* f = static_cast<FontData*>(o.get());
        if (!buffer)
            return sizeof(LOGFONT);
        int n = std::min(size, static_cast<int>(sizeof(LOGFONT)));
        memcpy(buffer, &f->lf, static_cast<size_t>(std::max(n, 0)));
        return n;
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapData*>(o.get());
        const GdiSurface& s = *b->surface;
        BITMAP bm{0,
                  s.width,
                  s.height,
                  s.stride,
                  1,
                  static_cast<WORD>(s.bpp),
                  b->dibSection ? static_cast<LPVOID>(s.bits) : nullptr};
        if (!buffer)
            return sizeof bm;
        if (size >= static_cast<int>(sizeof(DIBSECTION)) && b->dibSection) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = s.width;
            ds.dsBmih.biHeight = s.bottomUp ? s.height : -s.height;
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(s.bpp);
            ds.dsBmih.biSizeImage = static_cast<DWORD>(s.stride * s.height);
            memcpy(buffer, &ds, sizeof ds);
            return sizeof ds;
        }
        if (size < static_cast<int>(sizeof bm))
            return 0;
        memcpy(buffer, &bm, sizeof bm);
        return sizeof bm;
    }
    default:
        return 0;
    }
}

HPEN CreatePen(int style, int width, COLORREF color) {
    UINT s = static_cast<UINT>(style);
    if ((s & PS_STYLE_MASK) > PS_INSIDEFRAME)
        return nullptr;
    return GdiRegister(MakePen(s, std::max(width, 0), color));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp)
        return nullptr;
    return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return GdiRegister(MakeBrush(BS_SOLID, color));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return GdiRegister(MakeBrush(BS_HATCHED, color, hatch));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb)
        return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(lb->lbColor);
    case BS_NULL:
        return GdiRegister(MakeBrush(BS_NULL, 0));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default:
        return nullptr;
    }
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!bm || bm->surface->width <= 0 || bm->surface->height <= 0)
        return nullptr;
    auto b = MakeBrush(BS_PATTERN, 0);
    // The brush keeps its own copy: later changes of the bitmap do not reach it.
    auto copy = GdiSurface::Create(bm->surface->width, bm->surface->height);
    for (int y = 0; y < copy->height; ++y)
        for (int x = 0; x < copy->width; ++x)
            copy->Set(x, y, bm->surface->Get(x, y));
    b->pattern = copy;
    return GdiRegister(b);
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf)
        return nullptr;
    auto f = std::make_shared<FontData>();
    f->lf = *lf;
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return GdiRegister(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face)
        snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return CreateFontIndirect(&lf);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char16_t* face) {
    size_t n = 0;
    while (face && face[n])
        ++n;
    const std::string utf8 = face ? Utf16ToUtf8(face, n) : std::string();
    return CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                      outPrecision, clipPrecision, quality, pitchAndFamily, utf8.c_str());
}

namespace {

HBITMAP RegisterBitmap(std::shared_ptr<GdiSurface> s, bool dib) {
    auto b = std::make_shared<BitmapData>();
    b->surface = std::move(s);
    b->dibSection = dib;
    return GdiRegister(b);
}

// Bitmaps larger than this are refused rather than attempted (a corrupt size in a file or a settings
// record must not take the process down).
constexpr long long kMaxPixels = 1LL << 28;

bool SizeOk(long long w, long long h) {
    return w >= 0 && h >= 0 && w * h <= kMaxPixels;
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (!SizeOk(width, height) || planes > 1)
        return nullptr;
    auto s = GdiSurface::Create(width, height);
    if (bits) {
        const auto* src = static_cast<const uint8_t*>(bits);
        if (bitsPerPixel == 32 || bitsPerPixel == 24) {
            int bytes = static_cast<int>(bitsPerPixel / 8);
            int srcStride = ((width * bytes) + 1) & ~1; // device-dependent rows are word aligned
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint8_t* p = src + y * srcStride + x * bytes;
                    s->Set(x, y, p[0] | (p[1] << 8) | (p[2] << 16));
                }
        } else if (bitsPerPixel == 1) {
            int srcStride = ((width + 15) / 16) * 2;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    bool on = (src[y * srcStride + x / 8] >> (7 - x % 8)) & 1;
                    s->Set(x, y, on ? 0xFFFFFF : 0);
                }
        }
    }
    return RegisterBitmap(s, false);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    // Always a colour bitmap, also for a memory DC that still holds its 1x1 default: the program
    // wants colour pictures wherever it makes them.
    if (!SizeOk(width, height))
        return nullptr;
    return RegisterBitmap(GdiSurface::Create(width, height), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT, void** bits, HANDLE, DWORD) {
    if (bits)
        *bits = nullptr;
    if (!bmi)
        return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int w = h.biWidth;
    int hh = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (w <= 0 || hh <= 0 || !SizeOk(w, hh))
        return nullptr;
    if ((h.biBitCount != 32 && h.biBitCount != 24) ||
        (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
        return nullptr;
    auto s = GdiSurface::Create(w, hh, h.biBitCount, h.biHeight > 0);
    if (bits)
        *bits = s->bits;
    return RegisterBitmap(s, true);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits) {
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !bits || count <= 0)
        return 0;
    const GdiSurface& s = *b->surface;
    // Device-dependent layout: 32-bit pixels, rows top-down.
    LONG total = s.width * s.height * 4;
    LONG n = std::min(count, total);
    auto* out = static_cast<uint8_t*>(bits);
    for (LONG i = 0; i < n / 4; ++i) {
        uint32_t v = s.Get(i % s.width, i / s.width);
        memcpy(out + i * 4, &v, 4);
    }
    return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !bits)
        return 0;
    GdiSurface& s = *b->surface;
    LONG total = s.width * s.height * 4;
    LONG n = std::min(static_cast<LONG>(count), total);
    const auto* in = static_cast<const uint8_t*>(bits);
    for (LONG i = 0; i < n / 4; ++i) {
        uint32_t v;
        memcpy(&v, in + i * 4, 4);
        s.Set(i % s.width, i / s.width, v);
    }
    return n;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bmi, UINT) {
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !bmi)
        return 0;
    const GdiSurface& s = *b->surface;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (!bits) {
        // Query: fill in the header of the bitmap.
        h.biWidth = s.width;
        h.biHeight = s.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(s.bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(s.stride * s.height);
        return s.height;
    }
    if (h.biBitCount != 32 && h.biBitCount != 24)
        return 0;
    int bytes = h.biBitCount / 8;
    int w = std::min(static_cast<int>(h.biWidth), s.width);
    int dstStride = ((h.biWidth * bytes) + 3) & ~3;
    bool bottomUp = h.biHeight > 0;
    int dstH = bottomUp ? h.biHeight : -h.biHeight;
    auto* out = static_cast<uint8_t*>(bits);
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        // Scan line numbers count from the bottom for a bottom-up DIB.
        int line = static_cast<int>(start + i);
        if (line >= dstH || line >= s.height)
            break;
        int srcY = bottomUp ? s.height - 1 - line : line;
        uint8_t* row = out + static_cast<ptrdiff_t>(i) * dstStride;
        for (int x = 0; x < w; ++x) {
            uint32_t v = s.Get(x, srcY);
            uint8_t* p = row + x * bytes;
            p[0] = static_cast<uint8_t>(v);
            p[1] = static_cast<uint8_t>(v >> 8);
            p[2] = static_cast<uint8_t>(v >> 16);
            if (bytes == 4)
                p[3] = 0;
        }
        ++done;
    }
    return done;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT) {
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !bmi || !bits)
        return 0;
    GdiSurface& s = *b->surface;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount != 32 && h.biBitCount != 24)
        return 0;
    int bytes = h.biBitCount / 8;
    int w = std::min(static_cast<int>(h.biWidth), s.width);
    int srcStride = ((h.biWidth * bytes) + 3) & ~3;
    bool bottomUp = h.biHeight > 0;
    const auto* in = static_cast<const uint8_t*>(bits);
    int done = 0;
    for (UINT i = 0; i < lines; ++i) {
        int line = static_cast<int>(start + i);
        if (line >= s.height)
            break;
        int dstY = bottomUp ? s.height - 1 - line : line;
        const uint8_t* row = in + static_cast<ptrdiff_t>(i) * srcStride;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * bytes;
            s.Set(x, dstY, p[0] | (p[1] << 8) | (p[2] << 16));
        }
        ++done;
    }
    return done;
}

// Regions

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<RgnData>();
    RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (rc.right > rc.left && rc.bottom > rc.top)
        r->rects.push_back(rc);
    return GdiRegister(r);
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    if (!r)
        return nullptr;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    if (!pts || count < 2)
        return nullptr;
    auto r = std::make_shared<RgnData>();
    r->rects = gdi_region::FromPolygons({std::vector<POINT>(pts, pts + count)}, fillMode);
    return GdiRegister(r);
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = GdiLookupAs<RgnData>(dest, OBJ_REGION);
    auto a = GdiLookupAs<RgnData>(src1, OBJ_REGION);
    if (!d || !a)
        return RGN_ERROR;
    if (mode == RGN_COPY) {
        d->rects = a->rects;
        return gdi_region::Complexity(d->rects);
    }
    auto b = GdiLookupAs<RgnData>(src2, OBJ_REGION);
    if (!b || mode < RGN_AND || mode > RGN_DIFF)
        return RGN_ERROR;
    d->rects = gdi_region::Combine(a->rects, b->rects, mode);
    return gdi_region::Complexity(d->rects);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto d = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    if (!d)
        return FALSE;
    d->rects.clear();
    RECT rc{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    if (rc.right > rc.left && rc.bottom > rc.top)
        d->rects.push_back(rc);
    return TRUE;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto d = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    return d && gdi_region::Contains(d->rects, x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* r) {
    auto d = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    if (!d || !r)
        return FALSE;
    return !gdi_region::Intersect(d->rects, *r).empty();
}

int GetRgnBox(HRGN rgn, LPRECT r) {
    auto d = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    if (!d || !r)
        return RGN_ERROR;
    *r = gdi_region::Bounds(d->rects);
    return gdi_region::Complexity(d->rects);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto d = GdiLookupAs<RgnData>(rgn, OBJ_REGION);
    if (!d)
        return RGN_ERROR;
    for (RECT& r : d->rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return gdi_region::Complexity(d->rects);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = GdiLookupAs<RgnData>(a, OBJ_REGION);
    auto rb = GdiLookupAs<RgnData>(b, OBJ_REGION);
    if (!ra || !rb)
        return FALSE;
    return gdi_region::Combine(ra->rects, rb->rects, RGN_XOR).empty();
}
