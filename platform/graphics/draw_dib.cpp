#include "platform/graphics/draw_dib.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/graphics/gdi_api.h"

namespace {

// A DrawDib handle holds no state of its own: it is a token that tells an open handle from a stale one.
std::mutex g_lock;
std::set<HDRAWDIB__*>& OpenHandles() {
    static std::set<HDRAWDIB__*> handles;
    return handles;
}
bool IsOpen(HDRAWDIB hdd) {
    std::lock_guard<std::mutex> guard(g_lock);
    return OpenHandles().count(hdd) != 0;
}

} // namespace

struct HDRAWDIB__ {};

HDRAWDIB DrawDibOpen() {
    HDRAWDIB h = new HDRAWDIB__;
    std::lock_guard<std::mutex> guard(g_lock);
    OpenHandles().insert(h);
    return h;
}

BOOL DrawDibClose(HDRAWDIB hdd) {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!hdd || OpenHandles().erase(hdd) == 0)
            return FALSE;
    }
    delete hdd;
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, HDC dc, int xDst, int yDst, int dxDst, int dyDst, const BITMAPINFOHEADER* lpbi,
                 const void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags) {
    if (!dc || !lpbi || !bits || !IsOpen(hdd))
        return FALSE;
    // Only the colour-table-free formats: the header is all the caller hands over.
    if (lpbi->biBitCount != 32 && lpbi->biBitCount != 24)
        return FALSE;
    const int width = lpbi->biWidth;
    const int height = lpbi->biHeight < 0 ? -lpbi->biHeight : lpbi->biHeight;
    if (dxSrc < 0)
        dxSrc = width;
    if (dySrc < 0)
        dySrc = height;
    if (dxDst < 0)
        dxDst = dxSrc;
    if (dyDst < 0)
        dyDst = dySrc;
    // The caller's source origin counts from the top; the DIB call counts bottom-up rows from the bottom.
    const int ySrcDib = lpbi->biHeight > 0 ? height - ySrc - dySrc : ySrc;
    BITMAPINFO info;
    std::memset(&info, 0, sizeof(info));
    info.bmiHeader = *lpbi;
    const int oldMode = (flags & DDF_HALFTONE) ? SetStretchBltMode(dc, HALFTONE) : 0;
    const int lines = StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, ySrcDib, dxSrc, dySrc, bits, &info,
                                    DIB_RGB_COLORS, SRCCOPY);
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
    return lines > 0 ? TRUE : FALSE;
}
