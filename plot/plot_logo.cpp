#include "plot/plot_logo.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/dc.h"

namespace {

// A small spectrum: two peaks in white over a dark blue tile with a light edge.
void RegisterLogo() {
    constexpr int w = 48, h = 20;
    const uint32_t back = 0x1E3C78, edge = 0x8CA0D2, line = 0xFFFFFF, fill = 0x5078C8;
    std::vector<uint32_t> px(static_cast<size_t>(w * h), back);
    auto at = [&](int x, int y) -> uint32_t& { return px[static_cast<size_t>(y * w + x)]; };
    for (int x = 0; x < w; ++x)
        at(x, 0) = at(x, h - 1) = edge;
    for (int y = 0; y < h; ++y)
        at(0, y) = at(w - 1, y) = edge;
    for (int x = 3; x < w - 3; ++x) {
        const double a = (x - 16) / 4.0, b = (x - 32) / 3.0;
        const int top =
            h - 4 - static_cast<int>(std::lround(11.0 * std::exp(-a * a) + 7.0 * std::exp(-b * b)));
        for (int y = top + 1; y < h - 3; ++y)
            at(x, y) = fill;
        at(x, top) = line;
    }
    RegisterBitmapResource(IDB_PLOT_LOGO, w, h, px.data());
}

} // namespace

void RegisterPlotBitmaps() {
    static std::once_flag once;
    std::call_once(once, RegisterLogo);
}

void DrawPlotLogo(CDC* dc, int x, int y, int availableWidth, bool fromBottom) {
    RegisterPlotBitmaps();
    CBitmap logo;
    BITMAP bm{};
    if (!logo.LoadBitmap(IDB_PLOT_LOGO) || !logo.GetBitmap(&bm) || bm.bmWidth * 2 >= availableWidth)
        return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&logo);
    dc->BitBlt(x, fromBottom ? y - bm.bmHeight : y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}
