// Block transfers between device contexts and from DIB memory, with the ternary raster operations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"

namespace {

bool UsesSource(DWORD rop) {
    return (((rop >> 2) ^ rop) & 0x330000u) != 0;
}
bool UsesPattern(DWORD rop) {
    return (((rop >> 4) ^ rop) & 0x0F0000u) != 0;
}

struct DevRect {
    int x, y, w, h; // w or h negative: mirrored
};

DevRect ToDevice(const DCState& st, int x, int y, int w, int h) {
    POINT a = GdiLPtoDP(st, x, y), e = GdiLPtoDP(st, x + w, y + h);
    return DevRect{a.x, a.y, e.x - a.x, e.y - a.y};
}

// HALFTONE stretching of a copy that shrinks: every destination pixel is the mean of the source pixels
// it covers (a nearest-pixel pick would drop lines of a picture drawn smaller).
void AverageCopy(GdiSurface* ds, const std::vector<RECT>& clip, int dx0, int dw, int dy0, int dh,
                 const GdiSurface* src, int sx0, int sw, int sy0, int sh, bool mirrorX, bool mirrorY) {
    auto span = [](int i, int d, int s, int* a, int* e) {
        *a = static_cast<int>(static_cast<long long>(i) * s / d);
        *e = std::max(*a + 1, static_cast<int>(static_cast<long long>(i + 1) * s / d));
    };
    for (const RECT& c : clip) {
        int x0 = std::max(dx0, static_cast<int>(c.left)), x1 = std::min(dx0 + dw, static_cast<int>(c.right));
        int y0 = std::max(dy0, static_cast<int>(c.top)), y1 = std::min(dy0 + dh, static_cast<int>(c.bottom));
        for (int y = y0; y < y1; ++y) {
            int j = y - dy0, ya, ye;
            span(mirrorY ? dh - 1 - j : j, dh, sh, &ya, &ye);
            ya = std::max(0, sy0 + ya);
            ye = std::min(src->height, sy0 + ye);
            if (ya >= ye)
                continue;
            for (int x = x0; x < x1; ++x) {
                int i = x - dx0, xa, xe;
                span(mirrorX ? dw - 1 - i : i, dw, sw, &xa, &xe);
                xa = std::max(0, sx0 + xa);
                xe = std::min(src->width, sx0 + xe);
                if (xa >= xe)
                    continue;
                uint32_t r = 0, g = 0, b = 0;
                for (int sy = ya; sy < ye; ++sy)
                    for (int sx = xa; sx < xe; ++sx) {
                        const uint32_t p = src->Get(sx, sy);
                        b += p & 0xFF;
                        g += (p >> 8) & 0xFF;
                        r += (p >> 16) & 0xFF;
                    }
                const uint32_t n = static_cast<uint32_t>((ye - ya) * (xe - xa));
                ds->Set(x, y, (((r + n / 2) / n) << 16) | (((g + n / 2) / n) << 8) | ((b + n / 2) / n));
            }
        }
    }
}

// Core of every transfer: dest rectangle (device), optional source surface and rectangle.
void Transfer(GdiDCData* dest, DevRect d, const GdiSurface* src, DevRect s, DWORD rop) {
    GdiSurface* ds = dest->Surface();
    if (!ds || d.w == 0 || d.h == 0)
        return;
    bool useSrc = UsesSource(rop);
    if (useSrc && (!src || s.w == 0 || s.h == 0))
        return;
    // Normalise the destination; mirror flags move to the mapping.
    bool mirrorX = (d.w < 0) != (useSrc && s.w < 0);
    bool mirrorY = (d.h < 0) != (useSrc && s.h < 0);
    int dx0 = d.w < 0 ? d.x + d.w : d.x, dw = std::abs(d.w);
    int dy0 = d.h < 0 ? d.y + d.h : d.y, dh = std::abs(d.h);
    int sx0 = s.w < 0 ? s.x + s.w : s.x, sw = std::abs(s.w);
    int sy0 = s.h < 0 ? s.y + s.h : s.y, sh = std::abs(s.h);

    // An overlapping copy within one surface reads from a snapshot of the source rectangle (the part of
    // it on the surface), whose origin moves to that part's corner.
    std::shared_ptr<GdiSurface> snapshot;
    if (useSrc && src == ds) {
        const int cx = std::max(sx0, 0), cy = std::max(sy0, 0);
        const int ex = std::min(sx0 + sw, src->width), ey = std::min(sy0 + sh, src->height);
        if (ex <= cx || ey <= cy)
            return; // nothing of the source lies on the surface
        snapshot = GdiSurface::Create(ex - cx, ey - cy);
        for (int y = cy; y < ey; ++y)
            for (int x = cx; x < ex; ++x)
                snapshot->Set(x - cx, y - cy, src->Get(x, y));
        src = snapshot.get();
        sx0 -= cx;
        sy0 -= cy;
    }
    if (useSrc && rop == SRCCOPY && dest->st.stretchMode == HALFTONE && (sw > dw || sh > dh)) {
        AverageCopy(ds, dest->EffectiveClip(), dx0, dw, dy0, dh, src, sx0, sw, sy0, sh, mirrorX, mirrorY);
        return;
    }
    const BrushData* brush = dest->st.brush.get();
    bool usePat = UsesPattern(rop);
    bool plainCopy =
        (rop == SRCCOPY) && sw == dw && sh == dh && !mirrorX && !mirrorY && src->bpp == 32 && ds->bpp == 32;
    const std::vector<RECT>& clip = dest->EffectiveClip();
    for (const RECT& c : clip) {
        int x0 = std::max(dx0, static_cast<int>(c.left)), x1 = std::min(dx0 + dw, static_cast<int>(c.right));
        int y0 = std::max(dy0, static_cast<int>(c.top)), y1 = std::min(dy0 + dh, static_cast<int>(c.bottom));
        for (int y = y0; y < y1; ++y) {
            int j = y - dy0;
            int sy = 0;
            if (useSrc) {
                int jj = mirrorY ? dh - 1 - j : j;
                sy = sy0 + static_cast<int>((static_cast<long long>(jj) * sh) / dh);
                if (sy < 0 || sy >= src->height)
                    continue;
            }
            if (plainCopy) {
                int a = x0, e = x1;
                int sxa = sx0 + (a - dx0);
                if (sxa < 0) {
                    a -= sxa;
                    sxa = 0;
                }
                if (sxa + (e - a) > src->width)
                    e = a + (src->width - sxa);
                if (e > a)
                    memcpy(reinterpret_cast<uint32_t*>(ds->Row(y)) + a,
                           reinterpret_cast<const uint32_t*>(src->Row(sy)) + sxa,
                           static_cast<size_t>(e - a) * 4);
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                uint32_t sp = 0, pp = 0;
                if (useSrc) {
                    int i = x - dx0;
                    int ii = mirrorX ? dw - 1 - i : i;
                    int sx = sx0 + static_cast<int>((static_cast<long long>(ii) * sw) / dw);
                    if (sx < 0 || sx >= src->width)
                        continue;
                    sp = src->Get(sx, sy);
                }
                if (usePat && brush) {
                    bool transparent = false;
                    pp = GdiBrushPixel(dest, brush, x, y, &transparent);
                }
                ds->Set(x, y, GdiRop3(rop, pp, sp, ds->Get(x, y)));
            }
        }
    }
}

// A DIB's pixels as a top-down surface (copied, at 32 bits).
std::shared_ptr<GdiSurface> SurfaceFromDib(const void* bits, const BITMAPINFO* bmi) {
    if (!bits || !bmi)
        return nullptr;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int w = h.biWidth, hh = std::abs(h.biHeight);
    if (w <= 0 || hh <= 0 || static_cast<long long>(w) * hh > (1LL << 28))
        return nullptr;
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return nullptr;
    int bpp = h.biBitCount;
    if (bpp != 32 && bpp != 24 && bpp != 8 && bpp != 1)
        return nullptr;
    auto s = GdiSurface::Create(w, hh);
    int stride = ((w * bpp + 31) / 32) * 4;
    const auto* in = static_cast<const uint8_t*>(bits);
    for (int y = 0; y < hh; ++y) {
        int row = h.biHeight > 0 ? hh - 1 - y : y;
        const uint8_t* p = in + static_cast<ptrdiff_t>(row) * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t v;
            if (bpp == 32 || bpp == 24) {
                const uint8_t* q = p + x * (bpp / 8);
                v = q[0] | (q[1] << 8) | (q[2] << 16);
            } else {
                int index = bpp == 8 ? p[x] : (p[x / 8] >> (7 - x % 8)) & 1;
                const RGBQUAD* palette = bmi->bmiColors; // as many entries as the format has
                const RGBQUAD& c = palette[index];
                v = c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
            }
            s->Set(x, y, v);
        }
    }
    return s;
}

} // namespace

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    if (!dest)
        return FALSE;
    rop &= ~CAPTUREBLT;
    DevRect d = ToDevice(dest->st, x, y, w, h);
    if (!UsesSource(rop)) {
        Transfer(dest, d, nullptr, DevRect{0, 0, 0, 0}, rop);
        return TRUE;
    }
    if (!src || !src->Surface())
        return FALSE;
    DevRect s = ToDevice(src->st, xs, ys, ws, hs);
    Transfer(dest, d, src->Surface(), s, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    return StretchBlt(dest, x, y, w, h, src, xs, ys, w, h, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
    if (!dc || UsesSource(rop))
        return FALSE;
    Transfer(dc, ToDevice(dc->st, x, y, w, h), nullptr, DevRect{0, 0, 0, 0}, rop);
    return TRUE;
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT, DWORD rop) {
    if (!dc)
        return 0;
    auto s = SurfaceFromDib(bits, bmi);
    if (!s)
        return 0;
    // The source origin of a bottom-up DIB is its lower-left corner.
    int sy = bmi->bmiHeader.biHeight > 0 ? s->height - ys - hs : ys;
    Transfer(dc, ToDevice(dc->st, x, y, w, h), s.get(), DevRect{xs, sy, ws, hs}, rop);
    return s->height;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
    int n = StretchDIBits(dc, x, y, static_cast<int>(w), static_cast<int>(h), xs, ys, static_cast<int>(w),
                          static_cast<int>(h), bits, bmi, usage, SRCCOPY);
    return n ? static_cast<int>(lines) : 0;
}
