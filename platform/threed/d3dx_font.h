#pragma once
// The device's 2-D font: text in a rectangle of the back buffer, drawn with a font of the drawing layer.
#include "platform/threed/device.h"

class CD3DXFont {
public:
    CD3DXFont(CD3DDevice* device, HFONT font);
    ULONG Release();
    // Format flags as DrawText's; the colour's alpha is not used. Returns the text height.
    INT DrawText(LPCSTR text, INT count, RECT* rect, DWORD format, D3DCOLOR color);

private:
    ~CD3DXFont() = default;
    CD3DDevice* m_device;
    HFONT m_font;
};

// The font is used, not owned: the caller deletes it after the D3DX font.
HRESULT D3DXCreateFont(CD3DDevice* device, HFONT font, CD3DXFont** out);
