#include "platform/graphics/icon_resources.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics/dc.h"
#include "platform/graphics/gdi_api.h"

struct HICON__ {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB
};

namespace {

std::mutex g_lock;
// The records live until the program ends: a loaded icon is shared and never destroyed.
std::map<UINT, std::unique_ptr<HICON__>>& Icons() {
    static auto* icons = new std::map<UINT, std::unique_ptr<HICON__>>();
    return *icons;
}

bool Known(HICON icon) {
    for (const auto& entry : Icons())
        if (entry.second.get() == icon)
            return true;
    return false;
}

} // namespace

void RegisterIconResource(UINT id, int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels)
        return;
    std::lock_guard<std::mutex> guard(g_lock);
    std::unique_ptr<HICON__>& icon = Icons()[id];
    if (!icon)
        icon = std::make_unique<HICON__>();
    icon->width = width;
    icon->height = height;
    icon->pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
}

HICON LoadIcon(HINSTANCE, LPCSTR name) {
    const auto value = reinterpret_cast<uintptr_t>(name);
    if (value == 0 || value > 0xFFFF)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Icons().find(static_cast<UINT>(value));
    return it == Icons().end() ? nullptr : it->second.get();
}

BOOL GetIconSize(HICON icon, int* width, int* height) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!icon || !Known(icon))
        return FALSE;
    if (width)
        *width = icon->width;
    if (height)
        *height = icon->height;
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    if (!dc)
        return FALSE;
    int w = 0, h = 0;
    std::vector<uint32_t> mask, colour;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!icon || !Known(icon))
            return FALSE;
        w = icon->width;
        h = icon->height;
        mask.resize(icon->pixels.size());
        colour.resize(icon->pixels.size());
        for (size_t i = 0; i < icon->pixels.size(); ++i) {
            const bool opaque = (icon->pixels[i] >> 24) != 0;
            mask[i] = opaque ? 0x000000u : 0xFFFFFFu;
            colour[i] = opaque ? (icon->pixels[i] & 0xFFFFFFu) : 0x000000u;
        }
    }
    // The two-pass form: the mask clears the opaque pixels (AND), the colour picture sets them (XOR);
    // both go through the DC's mapping and clipping like any other blit.
    HBITMAP maskBitmap = ::CreateBitmap(w, h, 1, 32, mask.data());
    HBITMAP colourBitmap = ::CreateBitmap(w, h, 1, 32, colour.data());
    HDC memory = ::CreateCompatibleDC(dc);
    BOOL ok = maskBitmap && colourBitmap && memory;
    if (ok) {
        HGDIOBJ old = ::SelectObject(memory, maskBitmap);
        ok = ::BitBlt(dc, x, y, w, h, memory, 0, 0, SRCAND);
        ::SelectObject(memory, colourBitmap);
        ok = ::BitBlt(dc, x, y, w, h, memory, 0, 0, SRCINVERT) && ok;
        ::SelectObject(memory, old);
    }
    if (memory)
        ::DeleteDC(memory);
    if (maskBitmap)
        ::DeleteObject(maskBitmap);
    if (colourBitmap)
        ::DeleteObject(colourBitmap);
    return ok;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    return ::DrawIcon(m_hDC, x, y, icon);
}
