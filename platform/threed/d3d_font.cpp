#include "platform/threed/d3d_font.h"

#include <cmath>
#include <cstring>

#include "platform/graphics/gdi_api.h"

CD3DFont::CD3DFont(LPCSTR face, DWORD height, DWORD flags) : m_height(height), m_flags(flags) {
    strncpy(m_face, face ? face : "Arial", sizeof(m_face) - 1);
}

CD3DFont::~CD3DFont() {
    DeleteDeviceObjects();
}

HRESULT CD3DFont::InitDeviceObjects(CD3DDevice* device) {
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device = device;
    return S_OK;
}

HRESULT CD3DFont::RestoreDeviceObjects() {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    m_restored = true;
    return S_OK;
}

HRESULT CD3DFont::InvalidateDeviceObjects() {
    m_restored = false;
    FreeFonts();
    return S_OK;
}

HRESULT CD3DFont::DeleteDeviceObjects() {
    m_restored = false;
    FreeFonts();
    m_device = nullptr;
    return S_OK;
}

HRESULT CD3DFont::Render3DText(LPCSTR text, DWORD) {
    if (!m_device || !m_restored || !text)
        return D3DERR_INVALIDCALL;
    float x0, y0, x1, y1;
    if (!m_device->ProjectPoint(D3DXVECTOR3(0, 0, 0), &x0, &y0, nullptr) ||
        !m_device->ProjectPoint(D3DXVECTOR3(0, 1, 0), &x1, &y1, nullptr))
        return S_OK; // behind the camera: nothing to draw
    int height = static_cast<int>(std::lround(std::hypot(x1 - x0, y1 - y0)));
    if (height < 1 || height > 1000)
        return S_OK;
    HDC dc = m_device->BackBufferDC();
    HFONT font = FontOfHeight(height);
    HGDIOBJ old = SelectObject(dc, font);
    ::SetTextColor(dc, RGB((m_color >> 16) & 0xFF, (m_color >> 8) & 0xFF, m_color & 0xFF));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOut(dc, static_cast<int>(x0), static_cast<int>(y0) - height / 2, text,
            static_cast<int>(strlen(text)));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SelectObject(dc, old);
    return S_OK;
}

HFONT CD3DFont::FontOfHeight(int height) {
    HFONT& font = m_fonts[height];
    if (!font)
        font =
            CreateFont(-height, 0, 0, 0, (m_flags & D3DFONT_BOLD) ? FW_BOLD : FW_NORMAL,
                       (m_flags & D3DFONT_ITALIC) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, m_face);
    return font;
}

void CD3DFont::FreeFonts() {
    for (auto& f : m_fonts)
        if (f.second)
            DeleteObject(f.second);
    m_fonts.clear();
}
