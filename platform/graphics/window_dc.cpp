// Backing bitmaps of headless windows and the DCs on them.
#include "platform/graphics/window_dc.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/graphics/gdi_internal.h"
#include "platform/graphics/surface_dc.h"

namespace {

struct Surfaces {
    std::mutex lock;
    std::unordered_map<HWND, HBITMAP> bitmaps;
    std::unordered_map<HWND, unsigned> drawCounts;
    size_t sweepAt = 32;
};

Surfaces& All() {
    static Surfaces* s = new Surfaces;
    return *s;
}

HBITMAP ScreenBitmap() {
    static HBITMAP h = [] {
        const int w = std::max(1, GetSystemMetrics(SM_CXSCREEN)),
                  ht = std::max(1, GetSystemMetrics(SM_CYSCREEN));
        HBITMAP bm = CreateCompatibleBitmap(nullptr, w, ht);
        if (auto data = GdiLookupAs<BitmapData>(bm, OBJ_BITMAP)) {
            GdiSurface& s = *data->surface;
            for (int y = 0; y < s.height; ++y)
                for (int x = 0; x < s.width; ++x)
                    s.Set(x, y, 0xFFFFFF);
        }
        return bm;
    }();
    return h;
}

// Drops the bitmaps of windows that are gone (their handles may come back for new windows).
void Sweep(Surfaces& s) {
    for (auto it = s.bitmaps.begin(); it != s.bitmaps.end();) {
        if (!IsWindow(it->first)) {
            DeleteObject(it->second);
            s.drawCounts.erase(it->first);
            it = s.bitmaps.erase(it);
        } else {
            ++it;
        }
    }
    s.sweepAt = std::max<size_t>(32, s.bitmaps.size() * 2);
}

} // namespace

HBITMAP GetWindowSurface(HWND hWnd) {
    if (!hWnd || !IsWindow(hWnd))
        return nullptr;
    RECT rc{0, 0, 0, 0};
    GetClientRect(hWnd, &rc);
    int w = std::max<int>(1, rc.right - rc.left), h = std::max<int>(1, rc.bottom - rc.top);
    Surfaces& s = All();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.bitmaps.size() >= s.sweepAt)
        Sweep(s);
    HBITMAP& bm = s.bitmaps[hWnd];
    auto data = GdiLookupAs<BitmapData>(bm, OBJ_BITMAP);
    if (data && data->surface->width == w && data->surface->height == h)
        return bm;
    HBITMAP fresh = CreateCompatibleBitmap(nullptr, w, h);
    auto nd = GdiLookupAs<BitmapData>(fresh, OBJ_BITMAP);
    // A new window starts white; a resized one keeps what still fits.
    GdiSurface& dst = *nd->surface;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dst.Set(x, y, 0xFFFFFF);
    if (data) {
        const GdiSurface& src = *data->surface;
        for (int y = 0; y < std::min(h, src.height); ++y)
            for (int x = 0; x < std::min(w, src.width); ++x)
                dst.Set(x, y, src.Get(x, y));
        DeleteObject(bm);
    }
    bm = fresh;
    return bm;
}

void ClearWindowSurface(HWND hWnd) {
    Surfaces& s = All();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.bitmaps.find(hWnd);
    if (it == s.bitmaps.end())
        return;
    if (auto data = GdiLookupAs<BitmapData>(it->second, OBJ_BITMAP)) {
        GdiSurface& dst = *data->surface;
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x)
                dst.Set(x, y, 0xFFFFFF);
    }
}

HBITMAP GetScreenSurface() {
    return ScreenBitmap();
}

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver || strcmp(driver, "DISPLAY") != 0)
        return nullptr;
    return CreateSurfaceDC(ScreenBitmap());
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData) {
    if (m_hDC)
        return FALSE;
    HDC dc = ::CreateDC(driver, device, output, initData);
    return dc ? Attach(dc) : FALSE;
}

HDC GetDC(HWND hWnd) {
    HBITMAP bm = hWnd ? GetWindowSurface(hWnd) : ScreenBitmap();
    return bm ? CreateSurfaceDC(bm) : nullptr;
}

HDC GetWindowDC(HWND hWnd) {
    return GetDC(hWnd);
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    if (!hDC || !DeleteDC(hDC))
        return 0;
    if (hWnd) {
        Surfaces& s = All();
        std::lock_guard<std::mutex> g(s.lock);
        ++s.drawCounts[hWnd];
    }
    return 1;
}

BOOL GetWindowPixels(HWND hWnd, WindowPixels* pixels) {
    HBITMAP bm = GetWindowSurface(hWnd);
    auto data = bm ? GdiLookupAs<BitmapData>(bm, OBJ_BITMAP) : nullptr;
    if (!data || !pixels || data->surface->bpp != 32 || data->surface->bottomUp)
        return FALSE;
    const GdiSurface& s = *data->surface;
    pixels->bits = s.bits;
    pixels->width = s.width;
    pixels->height = s.height;
    pixels->stride = s.stride;
    return TRUE;
}

unsigned GetWindowDrawCount(HWND hWnd) {
    Surfaces& s = All();
    std::lock_guard<std::mutex> g(s.lock);
    auto it = s.drawCounts.find(hWnd);
    return it == s.drawCounts.end() ? 0 : it->second;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps) {
    if (!ps)
        return nullptr;
    memset(ps, 0, sizeof *ps);
    RECT update{0, 0, 0, 0};
    if (!GetUpdateRect(hWnd, &update, FALSE) || update.right <= update.left || update.bottom <= update.top)
        GetClientRect(hWnd, &update);
    ps->rcPaint = update;
    ps->fErase = TRUE;
    ValidateRect(hWnd, nullptr);
    ps->hdc = GetDC(hWnd);
    return ps->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc)
        ReleaseDC(hWnd, ps->hdc);
    return TRUE;
}
