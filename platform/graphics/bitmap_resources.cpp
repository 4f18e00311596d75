#include "platform/graphics/bitmap_resources.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/gdi_api.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

std::mutex g_lock;
std::map<UINT, Picture>& Pictures() {
    static std::map<UINT, Picture> pictures;
    return pictures;
}

} // namespace

void RegisterBitmapResource(UINT id, int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels)
        return;
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    std::lock_guard<std::mutex> guard(g_lock);
    Pictures()[id] = std::move(p);
}

HBITMAP LoadBitmapResource(UINT id) {
    Picture p;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        auto it = Pictures().find(id);
        if (it == Pictures().end())
            return nullptr;
        p = it->second;
    }
    // The device-dependent layout is 32-bit pixels, rows top-down: the registered form.
    return ::CreateBitmap(p.width, p.height, 1, 32, p.pixels.data());
}

BOOL CBitmap::LoadBitmap(UINT id) {
    return Attach(LoadBitmapResource(id));
}

BOOL DrawBitmapResourceCentred(CDC& dc, UINT id, const RECT& client, int xShift, int y) {
    CBitmap picture;
    if (!picture.LoadBitmap(id))
        return FALSE;
    BITMAP bm{};
    picture.GetBitmap(&bm);
    const int x = client.left + (client.right - client.left - bm.bmWidth) / 2 + xShift;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&picture);
    dc.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}
