#include "plot/styles/draw_dib.h"

#include "plot/styles/raster_image.h"

HDRAWDIB CDrawDib::Open() {
    m_handle = DrawDibOpen();
    return m_handle;
}

int CDrawDib::Close() {
    int result = 0;
    if (m_handle)
        result = DrawDibClose(m_handle);
    m_handle = nullptr;
    return result;
}

void CDrawDib::Draw(const CRasterImage& image, HDC dc, int x, int y, int w, int h, UINT flags) {
    if (!image.m_pixels)
        return;
    DrawDibDraw(m_handle, dc, x, y, w, h, &image.m_info.bmiHeader, image.m_pixels, 0, 0, image.m_width,
                image.m_height, flags);
}
