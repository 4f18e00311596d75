// Out-of-line members of CBrush, CFont and CBitmap that need another class.
#include <cmath>
#include <cstdio>

#include "platform/graphics/dc.h"
#include "platform/graphics/gdi_internal.h"

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap))) : FALSE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR face, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (face)
        snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
    if (!lf)
        return FALSE;
    LOGFONT l = *lf;
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // lfHeight holds tenths of a point; the font wants a (negative) character height in pixels.
    l.lfHeight = -static_cast<LONG>(std::lround(std::fabs(lf->lfHeight) * dpi / 720.0));
    return CreateFontIndirect(&l);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

SIZE CBitmap::SetBitmapDimension(int width, int height) {
    auto b = GdiLookupAs<BitmapData>(m_hObject, OBJ_BITMAP);
    if (!b)
        return SIZE{0, 0};
    SIZE old = b->dimension;
    b->dimension = SIZE{width, height};
    return old;
}

SIZE CBitmap::GetBitmapDimension() const {
    auto b = GdiLookupAs<BitmapData>(m_hObject, OBJ_BITMAP);
    return b ? b->dimension : SIZE{0, 0};
}
