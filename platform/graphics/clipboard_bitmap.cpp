#include "platform/graphics/clipboard_bitmap.h"

#include <mutex>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_internal.h"
#include "platform/system/clipboard.h"

namespace {

std::mutex& Lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}

std::shared_ptr<GdiSurface>& Held() {
    static auto* s = new std::shared_ptr<GdiSurface>;
    return *s;
}

std::shared_ptr<GdiSurface> Copy(const GdiSurface& src) {
    auto s = GdiSurface::Create(src.width, src.height);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            s->Set(x, y, src.Get(x, y));
    return s;
}

} // namespace

BOOL SetClipboardBitmap(HBITMAP bitmap) {
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || b->surface->width <= 0 || b->surface->height <= 0)
        return FALSE;
    auto copy = Copy(*b->surface);
    static const bool attached = (QvxAttachClipboardPicture(ClipboardHasBitmap, ClearClipboardBitmap), true);
    (void)attached;
    std::lock_guard<std::mutex> g(Lock());
    Held() = copy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (format != CF_BITMAP || !QvxClipboardOpenedByCaller())
        return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(data);
    auto b = GdiLookupAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !b->surface || b->surface->width <= 0 || b->surface->height <= 0)
        return nullptr;
    std::shared_ptr<GdiSurface> surface = b->surface;
    b.reset();
    if (!DeleteObject(bitmap))
        return nullptr;
    static const bool attached = (QvxAttachClipboardPicture(ClipboardHasBitmap, ClearClipboardBitmap), true);
    (void)attached;
    std::lock_guard<std::mutex> g(Lock());
    Held() = std::move(surface);
    return data;
}

HBITMAP GetClipboardBitmap() {
    std::shared_ptr<GdiSurface> held;
    {
        std::lock_guard<std::mutex> g(Lock());
        held = Held();
    }
    if (!held)
        return nullptr;
    HBITMAP h = CreateCompatibleBitmap(nullptr, held->width, held->height);
    auto b = GdiLookupAs<BitmapData>(h, OBJ_BITMAP);
    if (!b)
        return nullptr;
    b->surface = Copy(*held);
    return h;
}

BOOL ClipboardHasBitmap() {
    std::lock_guard<std::mutex> g(Lock());
    return Held() != nullptr;
}

void ClearClipboardBitmap() {
    std::lock_guard<std::mutex> g(Lock());
    Held().reset();
}
