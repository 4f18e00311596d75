#pragma once
// CRasterImage: a 32-bit bottom-up pixel buffer (a DIB section) that spectrogram pictures are painted
// into pixel by pixel and then stretched onto a device context.
#include <cstdint>

#include "platform/graphics/gdi_types.h"

class CRasterImage {
public:
    CRasterImage() = default;
    virtual ~CRasterImage();
    CRasterImage(const CRasterImage&) = delete;
    CRasterImage& operator=(const CRasterImage&) = delete;

    // Frees the old picture and makes one of width x height pixels, not cleared. 1 on success; 0 with
    // width and height 0 when the size overflows or the drawing layer refuses it.
    int Create(int width, int height);
    int Free();
    // Pixel 0x00RRGGBB at column, row (row 0 is the bottom line); the caller keeps both inside.
    void SetPixel(int column, int row, uint32_t value) {
        m_pixels[column + static_cast<ptrdiff_t>(row) * m_width] = value;
    }

    uint32_t* m_pixels = nullptr;
    struct {
        BITMAPINFOHEADER bmiHeader;
        RGBQUAD bmiColors[1];
    } m_info{};
    HBITMAP m_bitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};
