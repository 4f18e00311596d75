// Pixel work of the drawing layer with the classic raster rules: no antialiasing, lines without
// their end point, fills that cover the left/top edge but not the right/bottom one, line raster
// operations applied once per pixel.
#include <algorithm>
#include <cmath>

#include "platform/graphics/gdi_internal.h"

GdiSurface* GdiDCData::Surface() const {
    if (memory)
        return st.bitmap ? st.bitmap->surface.get() : nullptr;
    return surface.get();
}

const std::vector<RECT>& GdiDCData::EffectiveClip() {
    if (!clipDirty)
        return effClip;
    effClip.clear();
    GdiSurface* s = Surface();
    if (s && s->width > 0 && s->height > 0) {
        RECT all{0, 0, s->width, s->height};
        if (st.hasClip)
            effClip = gdi_region::Intersect(st.clip, all);
        else
            effClip.push_back(all);
    }
    effBounds = gdi_region::Bounds(effClip);
    clipDirty = false;
    return effClip;
}

namespace {

inline uint32_t Rop2(int rop, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (rop) {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(p | d);
        break;
    case R2_MASKNOTPEN:
        r = ~p & d;
        break;
    case R2_NOTCOPYPEN:
        r = ~p;
        break;
    case R2_MASKPENNOT:
        r = p & ~d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    case R2_XORPEN:
        r = p ^ d;
        break;
    case R2_NOTMASKPEN:
        r = ~(p & d);
        break;
    case R2_MASKPEN:
        r = p & d;
        break;
    case R2_NOTXORPEN:
        r = ~(p ^ d);
        break;
    case R2_NOP:
        r = d;
        break;
    case R2_MERGENOTPEN:
        r = ~p | d;
        break;
    case R2_MERGEPENNOT:
        r = p | ~d;
        break;
    case R2_MERGEPEN:
        r = p | d;
        break;
    case R2_WHITE:
        r = 0xFFFFFF;
        break;
    default: // R2_COPYPEN
        r = p;
        break;
    }
    return r & 0xFFFFFFu;
}

// Calls f(x0, x1) for the parts of the span [x0, x1) on row y inside the clip.
template <class F> void ClipSpan(GdiDCData* dc, int y, int x0, int x1, F f) {
    const std::vector<RECT>& clip = dc->EffectiveClip();
    if (x0 >= x1 || clip.empty())
        return;
    const RECT& b = dc->effBounds;
    if (y < b.top || y >= b.bottom || x1 <= b.left || x0 >= b.right)
        return;
    if (clip.size() == 1) {
        f(std::max(x0, b.left), std::min(x1, b.right));
        return;
    }
    for (const RECT& r : clip) {
        if (y < r.top || y >= r.bottom)
            continue;
        int a = std::max(x0, static_cast<int>(r.left));
        int e = std::min(x1, static_cast<int>(r.right));
        if (a < e)
            f(a, e);
    }
}

// One source colour written with a line raster operation.
void SpanColor(GdiDCData* dc, int y, int x0, int x1, uint32_t pixel, int rop) {
    GdiSurface* s = dc->Surface();
    ClipSpan(dc, y, x0, x1, [&](int a, int e) {
        if (rop == R2_COPYPEN && s->bpp == 32) {
            uint32_t* row = reinterpret_cast<uint32_t*>(s->Row(y));
            std::fill(row + a, row + e, pixel);
            return;
        }
        if (rop == R2_NOP)
            return;
        for (int x = a; x < e; ++x)
            s->Set(x, y, Rop2(rop, pixel, s->Get(x, y)));
    });
}

void SpanBrush(GdiDCData* dc, int y, int x0, int x1, const BrushData* brush, int rop) {
    if (!brush || brush->style == BS_NULL)
        return;
    if (brush->style == BS_SOLID) {
        COLORREF c = brush->dcBrush ? dc->st.dcBrushColor : brush->color;
        SpanColor(dc, y, x0, x1, ColorToPixel(c), rop);
        return;
    }
    GdiSurface* s = dc->Surface();
    ClipSpan(dc, y, x0, x1, [&](int a, int e) {
        for (int x = a; x < e; ++x) {
            bool transparent = false;
            uint32_t p = GdiBrushPixel(dc, brush, x, y, &transparent);
            if (!transparent)
                s->Set(x, y, Rop2(rop, p, s->Get(x, y)));
        }
    });
}

void PlotPixel(GdiDCData* dc, int x, int y, uint32_t pixel, int rop) {
    SpanColor(dc, y, x, x + 1, pixel, rop);
}

// Coverage mask over a box, so that shapes built from overlapping pieces touch each pixel once.
struct Coverage {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<uint8_t> bits;
    Coverage(int left, int top, int right, int bottom) {
        x0 = left;
        y0 = top;
        w = std::max(0, right - left);
        h = std::max(0, bottom - top);
        bits.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    }
    void Mark(int x, int y) {
        x -= x0;
        y -= y0;
        if (x >= 0 && y >= 0 && x < w && y < h)
            bits[static_cast<size_t>(y) * w + x] = 1;
    }
    bool Has(int x, int y) const {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<size_t>(y) * w + x];
    }
    // Applies the pen to every marked pixel, one span at a time.
    void Apply(GdiDCData* dc, uint32_t pixel, int rop) const {
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = &bits[static_cast<size_t>(y) * w];
            int x = 0;
            while (x < w) {
                while (x < w && !row[x])
                    ++x;
                int a = x;
                while (x < w && row[x])
                    ++x;
                if (x > a)
                    SpanColor(dc, y + y0, a + x0, x + x0, pixel, rop);
            }
        }
    }
};

// Visits the pixels of a line from (x0, y0) towards (x1, y1), end point excluded (or included). The
// pixels do not depend on the direction: they are computed from the upper (for steep lines) or the
// left end, with ties in the minor direction going towards that end, so a line drawn back again
// (an XOR rubber band) or the two mirrored edges of a marker come out alike.
template <class F> void Bresenham(int x0, int y0, int x1, int y1, bool includeEnd, F f) {
    long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    bool steep = std::llabs(dy) >= std::llabs(dx);
    bool forward = steep ? (dy > 0 || (dy == 0 && dx >= 0)) : dx > 0;
    int sx = forward ? x0 : x1, sy = forward ? y0 : y1; // canonical start
    int ex = forward ? x1 : x0, ey = forward ? y1 : y0;
    long long n =
        steep ? std::llabs(static_cast<long long>(ey) - sy) : std::llabs(static_cast<long long>(ex) - sx);
    long long minor = steep ? static_cast<long long>(ex) - sx : static_cast<long long>(ey) - sy;
    long long am = std::llabs(minor);
    int sign = minor < 0 ? -1 : 1;
    auto at = [&](long long k) {
        long long off = n == 0 ? 0 : (2 * k * am + n - 1) / (2 * n);
        if (steep)
            f(static_cast<int>(sx + sign * off), static_cast<int>(sy + k));
        else
            f(static_cast<int>(sx + k), static_cast<int>(sy + sign * off));
    };
    if (forward) {
        for (long long k = 0; k < n; ++k)
            at(k);
        if (includeEnd)
            at(n);
    } else {
        for (long long k = n; k > 0; --k)
            at(k);
        if (includeEnd)
            at(0);
    }
}

struct DashPattern {
    const int* seg;
    int n;
    int total;
};

DashPattern PatternOf(UINT style) {
    static const int dash[] = {18, 6};
    static const int dot[] = {3, 3};
    static const int dashdot[] = {9, 6, 3, 6};
    static const int dashdotdot[] = {9, 3, 3, 3, 3, 3};
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return {dash, 2, 24};
    case PS_DOT:
        return {dot, 2, 6};
    case PS_DASHDOT:
        return {dashdot, 4, 24};
    case PS_DASHDOTDOT:
        return {dashdotdot, 6, 24};
    default:
        return {nullptr, 0, 0};
    }
}

bool DashOn(const DashPattern& p, int pos) {
    pos %= p.total;
    for (int i = 0; i < p.n; ++i) {
        if (pos < p.seg[i])
            return (i % 2) == 0;
        pos -= p.seg[i];
    }
    return true;
}

int PenDeviceWidth(const GdiDCData* dc, const PenData* pen) {
    if (pen->width <= 1)
        return 1;
    double s = std::fabs(GdiScaleX(dc->st));
    int w = static_cast<int>(std::lround(pen->width * s));
    return std::max(w, 1);
}

void StampDisc(Coverage& cov, int cx, int cy, int w) {
    int lo = -(w / 2), hi = (w - 1) / 2;
    double off = (w % 2 == 0) ? -0.5 : 0.0;
    double r2 = (w / 2.0) * (w / 2.0) + 1e-9;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            double fx = dx - off, fy = dy - off;
            if (fx * fx + fy * fy <= r2)
                cov.Mark(cx + dx, cy + dy);
        }
}

} // namespace

COLORREF GdiPenColor(const GdiDCData* dc, const PenData* pen) {
    return pen->dcPen ? dc->st.dcPenColor : pen->color;
}

uint32_t GdiBrushPixel(const GdiDCData* dc, const BrushData* brush, int x, int y, bool* transparent) {
    *transparent = false;
    switch (brush->style) {
    case BS_NULL:
        *transparent = true;
        return 0;
    case BS_HATCHED: {
        int px = ((x - dc->st.brushOrg.x) % 8 + 8) % 8;
        int py = ((y - dc->st.brushOrg.y) % 8 + 8) % 8;
        bool on = false;
        switch (brush->hatch) {
        case HS_HORIZONTAL:
            on = py == 0;
            break;
        case HS_VERTICAL:
            on = px == 0;
            break;
        case HS_FDIAGONAL: // "\\"
            on = px == py;
            break;
        case HS_BDIAGONAL: // "/"
            on = px == 7 - py;
            break;
        case HS_CROSS:
            on = px == 0 || py == 0;
            break;
        case HS_DIAGCROSS:
            on = px == py || px == 7 - py;
            break;
        }
        if (on)
            return ColorToPixel(brush->color);
        if (dc->st.bkMode == TRANSPARENT) {
            *transparent = true;
            return 0;
        }
        return ColorToPixel(dc->st.bkColor);
    }
    case BS_PATTERN: {
        const GdiSurface& p = *brush->pattern;
        int px = ((x - dc->st.brushOrg.x) % p.width + p.width) % p.width;
        int py = ((y - dc->st.brushOrg.y) % p.height + p.height) % p.height;
        return p.Get(px, py);
    }
    default:
        return ColorToPixel(brush->dcBrush ? dc->st.dcBrushColor : brush->color);
    }
}

void GdiFillRectPixel(GdiDCData* dc, RECT r, uint32_t pixel) {
    if (!dc->Surface())
        return;
    for (int y = r.top; y < r.bottom; ++y)
        SpanColor(dc, y, r.left, r.right, pixel, R2_COPYPEN);
}

void GdiFillRectBrush(GdiDCData* dc, RECT r, const BrushData* brush, int rop2) {
    if (!dc->Surface() || !brush)
        return;
    const RECT& b = dc->EffectiveClip().empty() ? r : dc->effBounds;
    int y0 = std::max(r.top, b.top), y1 = std::min(r.bottom, b.bottom);
    for (int y = y0; y < y1; ++y)
        SpanBrush(dc, y, r.left, r.right, brush, rop2);
}

void GdiDrawPolyline(GdiDCData* dc, const std::vector<POINT>& pts, bool closed) {
    const PenData* pen = dc->st.pen.get();
    if (!dc->Surface() || !pen || pts.empty())
        return;
    UINT style = pen->style & PS_STYLE_MASK;
    if (style == PS_NULL)
        return;
    uint32_t pixel = ColorToPixel(GdiPenColor(dc, pen));
    int rop = dc->st.rop2;
    int width = PenDeviceWidth(dc, pen);
    size_t n = pts.size();
    size_t segs = closed ? n : n - 1;
    if (width > 1) {
        int l = pts[0].x, t = pts[0].y, r = l, b = t;
        for (const POINT& p : pts) {
            l = std::min(l, static_cast<int>(p.x));
            t = std::min(t, static_cast<int>(p.y));
            r = std::max(r, static_cast<int>(p.x));
            b = std::max(b, static_cast<int>(p.y));
        }
        // Only the part that can reach the surface needs a mask.
        const std::vector<RECT>& clip = dc->EffectiveClip();
        if (clip.empty())
            return;
        const RECT& cb = dc->effBounds;
        int pad = width;
        Coverage cov(std::max(l - pad, static_cast<int>(cb.left)),
                     std::max(t - pad, static_cast<int>(cb.top)),
                     std::min(r + pad + 1, static_cast<int>(cb.right)),
                     std::min(b + pad + 1, static_cast<int>(cb.bottom)));
        if (cov.w == 0 || cov.h == 0)
            return;
        for (size_t i = 0; i < segs; ++i) {
            const POINT& a = pts[i];
            const POINT& e = pts[(i + 1) % n];
            Bresenham(a.x, a.y, e.x, e.y, true, [&](int x, int y) { StampDisc(cov, x, y, width); });
        }
        if (n == 1)
            StampDisc(cov, pts[0].x, pts[0].y, width);
        cov.Apply(dc, pixel, rop);
        return;
    }
    DashPattern pat = PatternOf(style);
    uint32_t gapPixel = ColorToPixel(dc->st.bkColor);
    bool fillGaps = dc->st.bkMode == OPAQUE;
    for (size_t i = 0; i < segs; ++i) {
        const POINT& a = pts[i];
        const POINT& e = pts[(i + 1) % n];
        Bresenham(a.x, a.y, e.x, e.y, false, [&](int x, int y) {
            if (!pat.seg) {
                PlotPixel(dc, x, y, pixel, rop);
                return;
            }
            bool on = DashOn(pat, dc->dashPos++);
            if (on)
                PlotPixel(dc, x, y, pixel, rop);
            else if (fillGaps)
                PlotPixel(dc, x, y, gapPixel, rop);
        });
    }
}

void GdiFillPolygon(GdiDCData* dc, const std::vector<std::vector<POINT>>& polys, int fillMode) {
    const BrushData* brush = dc->st.brush.get();
    if (!dc->Surface() || !brush || brush->style == BS_NULL)
        return;
    const std::vector<RECT>& clip = dc->EffectiveClip();
    if (clip.empty())
        return;
    const int rop = dc->st.rop2;
    gdi_region::PolygonSpans(polys, fillMode, static_cast<int>(dc->effBounds.top),
                             static_cast<int>(dc->effBounds.bottom),
                             [&](int y, int a, int b) { SpanBrush(dc, y, a, b, brush, rop); });
}

namespace {

// Angle of a point seen from the centre, counter-clockwise on the screen, in [0, 2pi).
double ScreenAngle(double dx, double dy) {
    double a = std::atan2(-dy, dx);
    return a < 0 ? a + 2 * M_PI : a;
}

bool InArc(double a, double start, double end, bool ccw) {
    const double full = 2 * M_PI;
    double span = ccw ? end - start : start - end;
    span = std::fmod(span + 2 * full, full);
    if (span < 1e-12)
        return true; // start and end on one radial: the whole ellipse
    double d = ccw ? a - start : start - a;
    d = std::fmod(d + 2 * full, full);
    return d <= span + 1e-9;
}

} // namespace

void GdiEllipse(GdiDCData* dc, RECT box, bool fill, bool outline, int arcMode, POINT start, POINT end) {
    if (!dc->Surface())
        return;
    int l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    int t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    const PenData* pen = dc->st.pen.get();
    bool hasPen = outline && pen && (pen->style & PS_STYLE_MASK) != PS_NULL;
    if (!hasPen && arcMode == 0) {
        // Without a pen the filled area loses its right and bottom line.
        --r;
        --b;
    }
    if (r <= l || b <= t)
        return;
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0;
    double ra = (r - l) / 2.0, rb = (b - t) / 2.0;
    auto inside = [&](int x, int y, double shrink) {
        double a = ra - shrink, bb = rb - shrink;
        if (a <= 0 || bb <= 0)
            return false;
        double fx = (x + 0.5 - cx) / a, fy = (y + 0.5 - cy) / bb;
        return fx * fx + fy * fy <= 1.0;
    };
    int width = hasPen ? PenDeviceWidth(dc, pen) : 0;
    auto onOutline = [&](int x, int y) {
        if (!inside(x, y, 0))
            return false;
        if (width > 1)
            return !inside(x, y, width);
        return !inside(x - 1, y, 0) || !inside(x + 1, y, 0) || !inside(x, y - 1, 0) || !inside(x, y + 1, 0);
    };
    bool ccw = dc->st.arcDirection != AD_CLOCKWISE;
    double a0 = ScreenAngle(start.x - cx, start.y - cy);
    double a1 = ScreenAngle(end.x - cx, end.y - cy);
    int rop = dc->st.rop2;
    const BrushData* brush = dc->st.brush.get();
    if (fill && arcMode == 0 && brush && brush->style != BS_NULL) {
        for (int y = t; y < b; ++y) {
            int x = l;
            while (x < r) {
                while (x < r && (!inside(x, y, 0) || (hasPen && onOutline(x, y))))
                    ++x;
                int s = x;
                while (x < r && inside(x, y, 0) && !(hasPen && onOutline(x, y)))
                    ++x;
                if (x > s)
                    SpanBrush(dc, y, s, x, brush, rop);
            }
        }
    }
    if (!hasPen)
        return;
    uint32_t pixel = ColorToPixel(GdiPenColor(dc, pen));
    Coverage cov(l, t, r, b);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            if (!onOutline(x, y))
                continue;
            if (arcMode != 0 && !InArc(ScreenAngle(x + 0.5 - cx, y + 0.5 - cy), a0, a1, ccw))
                continue;
            cov.Mark(x, y);
        }
    cov.Apply(dc, pixel, rop);
}

void GdiBlendMask(GdiDCData* dc, int x0, int y0, int w, int h, const uint8_t* mask, int maskStride,
                  uint32_t pixel) {
    GdiSurface* s = dc->Surface();
    if (!s)
        return;
    uint32_t pr = (pixel >> 16) & 0xFF, pg = (pixel >> 8) & 0xFF, pb = pixel & 0xFF;
    for (int j = 0; j < h; ++j) {
        int y = y0 + j;
        const uint8_t* mrow = mask + static_cast<ptrdiff_t>(j) * maskStride;
        ClipSpan(dc, y, x0, x0 + w, [&](int a, int e) {
            for (int x = a; x < e; ++x) {
                unsigned m = mrow[x - x0];
                if (m == 0)
                    continue;
                if (m == 255) {
                    s->Set(x, y, pixel);
                    continue;
                }
                uint32_t d = s->Get(x, y);
                uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
                dr = (pr * m + dr * (255 - m) + 127) / 255;
                dg = (pg * m + dg * (255 - m) + 127) / 255;
                db = (pb * m + db * (255 - m) + 127) / 255;
                s->Set(x, y, (dr << 16) | (dg << 8) | db);
            }
        });
    }
}

void GdiXorFocusRect(GdiDCData* dc, RECT r) {
    if (!dc->Surface() || r.right <= r.left || r.bottom <= r.top)
        return;
    // A dotted frame, every other pixel inverted: drawing it twice restores the picture.
    Coverage cov(r.left, r.top, r.right, r.bottom);
    for (int x = r.left; x < r.right; ++x) {
        if (((x - r.left) & 1) == 0)
            cov.Mark(x, r.top);
        if (((x - r.left + (r.bottom - 1 - r.top)) & 1) == 0)
            cov.Mark(x, r.bottom - 1);
    }
    for (int y = r.top; y < r.bottom; ++y) {
        if (((y - r.top) & 1) == 0)
            cov.Mark(r.left, y);
        if (((y - r.top + (r.right - 1 - r.left)) & 1) == 0)
            cov.Mark(r.right - 1, y);
    }
    cov.Apply(dc, 0xFFFFFF, R2_XORPEN);
}

uint32_t GdiRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
    unsigned code = (rop >> 16) & 0xFF;
    switch (code) {
    case 0xCC:
        return s;
    case 0xF0:
        return p;
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFF;
    default:
        break;
    }
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r & 0xFFFFFFu;
}
