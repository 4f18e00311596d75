#include "plot/styles/raster_image.h"

#include <climits>

#include "platform/graphics/gdi_api.h"

CRasterImage::~CRasterImage() {
    Free();
}

int CRasterImage::Create(int width, int height) {
    Free();
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > INT_MAX / 4)
        return 0;
    m_info = {};
    BITMAPINFOHEADER& h = m_info.bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height; // positive: rows run bottom-up
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &bits,
                                nullptr, 0);
    if (!m_bitmap || !bits) {
        if (m_bitmap)
            DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        return 0;
    }
    m_pixels = static_cast<uint32_t*>(bits);
    m_width = width;
    m_height = height;
    return 1;
}

int CRasterImage::Free() {
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    return 1;
}
