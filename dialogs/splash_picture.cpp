/*
 * Turns the coefficient library's splash DIB into this program's own bitmap resource. The header
 * is copied out and checked against the byte count, then the rows are unpacked into one 32-bit
 * value per pixel, top row first, and registered under the program's picture id.
 * EnsureSplashPicture is the entry that avoids doing this twice, by testing first whether the
 * resource can be loaded.
 */
#include "dialogs/splash_picture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "coefficients/brontab.h"
#include "platform/graphics/bitmap_resources.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/gdi_types.h"

namespace {

constexpr LONG kMaxSide = 8192; // far above any picture of the library

} // namespace

BOOL RegisterSplashPicture() {
    const int handle = GetH_SPLASH_bitmap();
    int bytes = 0;
    const auto* dib = static_cast<const unsigned char*>(handle ? BRONTAB_GetBitmapDib(handle, &bytes) : nullptr);
    if (!dib || bytes < static_cast<int>(sizeof(BITMAPINFOHEADER)))
        return FALSE;
    BITMAPINFOHEADER h;
    // Copied rather than read through a cast pointer, because the library's bytes need not be
    // aligned for the structure.
    std::memcpy(&h, dib, sizeof h);
    if (h.biSize < sizeof h || h.biSize > static_cast<DWORD>(bytes) || h.biCompression != BI_RGB ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 ||
        h.biHeight > kMaxSide || h.biHeight < -kMaxSide)
        return FALSE;
    const int width = static_cast<int>(h.biWidth);
    const bool topDown = h.biHeight < 0;
    const int height = static_cast<int>(topDown ? -h.biHeight : h.biHeight);
    const int pixelBytes = h.biBitCount / 8;
    // DIB rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, (15 + 3) & ~3 gives
    // 16.
    const size_t stride = (static_cast<size_t>(width) * pixelBytes + 3) & ~static_cast<size_t>(3);
    // biSize was checked to be no larger than bytes, so this unsigned subtraction cannot wrap.
    if (static_cast<size_t>(bytes) - h.biSize < stride * static_cast<size_t>(height))
        return FALSE;
    const unsigned char* rows = dib + h.biSize;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // A positive biHeight means the bottom row is stored first, so with height 10 the output
        // row 0 is read from stored row 9.
        const unsigned char* row = rows + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<size_t>(x) * pixelBytes; // blue, green, red
            pixels[static_cast<size_t>(y) * width + x] =
                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
        }
    }
    RegisterBitmapResource(IDB_PROGRAM_PICTURE, width, height, pixels.data());
    return TRUE;
}

void EnsureSplashPicture() {
    // The load is just an existence test; it hands over a GDI handle, which is deleted at once so
    // that it does not leak.
    if (HBITMAP existing = LoadBitmapResource(IDB_PROGRAM_PICTURE)) {
        ::DeleteObject(existing);
        return;
    }
    RegisterSplashPicture();
}
