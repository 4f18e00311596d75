#pragma once
// CDrawDib: one DrawDib handle through which raster pictures are stretched onto a device context.
#include "platform/graphics/draw_dib.h"

class CRasterImage;

class CDrawDib {
public:
    CDrawDib() = default;
    virtual ~CDrawDib() = default;
    CDrawDib(const CDrawDib&) = delete;
    CDrawDib& operator=(const CDrawDib&) = delete;

    HDRAWDIB Open();
    // The result of closing an open handle, else 0; the handle is null afterwards.
    int Close();
    // The whole image stretched into x, y, w, h of the DC (flags: DDF_HALFTONE averages when shrinking).
    void Draw(const CRasterImage& image, HDC dc, int x, int y, int w, int h, UINT flags);

    HDRAWDIB m_handle = nullptr;
};
