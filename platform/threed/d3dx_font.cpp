#include "platform/threed/d3dx_font.h"

#include "platform/graphics/gdi_api.h"

CD3DXFont::CD3DXFont(CD3DDevice* device, HFONT font) : m_device(device), m_font(font) {}

ULONG CD3DXFont::Release() {
    delete this;
    return 0;
}

INT CD3DXFont::DrawText(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color) {
    HDC dc = m_device ? m_device->BackBufferDC() : nullptr;
    if (!dc || !text || !rect)
        return 0;
    HGDIOBJ old = SelectObject(dc, m_font);
    SetTextColor(dc, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    SetBkMode(dc, TRANSPARENT);
    INT h = ::DrawText(dc, text, count, rect, format);
    SelectObject(dc, old);
    return h;
}

HRESULT D3DXCreateFont(CD3DDevice* device, HFONT font, CD3DXFont** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!device || !font)
        return D3DERR_INVALIDCALL;
    *out = new CD3DXFont(device, font);
    return S_OK;
}
