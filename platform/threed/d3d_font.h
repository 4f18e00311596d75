#pragma once
// The framework's 3-D text font. A text is drawn flat, as 2-D text centred on the screen position of the
// current world transform's origin, its height the projected length of the world's unit y step (the
// text stands one unit high in its own space). It lies over the scene (no depth test).
#include <map>

#include "platform/threed/device.h"

constexpr DWORD D3DFONT_BOLD = 0x0001;
constexpr DWORD D3DFONT_ITALIC = 0x0002;

class CD3DFont {
public:
    CD3DFont(LPCSTR face, DWORD height, DWORD flags = 0);
    ~CD3DFont();
    CD3DFont(const CD3DFont&) = delete;
    CD3DFont& operator=(const CD3DFont&) = delete;

    HRESULT InitDeviceObjects(CD3DDevice* device);
    HRESULT RestoreDeviceObjects();
    HRESULT InvalidateDeviceObjects();
    HRESULT DeleteDeviceObjects();
    // Render flags are accepted and have no meaning here. The text is black unless set otherwise.
    HRESULT Render3DText(LPCSTR text, DWORD flags = 0);
    void SetTextColor(D3DCOLOR color) { m_color = color; }

private:
    HFONT FontOfHeight(int height);
    void FreeFonts();

    char m_face[32] = {};
    DWORD m_height;
    DWORD m_flags;
    D3DCOLOR m_color = 0xFF000000u;
    CD3DDevice* m_device = nullptr;
    bool m_restored = false;
    std::map<int, HFONT> m_fonts; // by pixel height, while the device objects live
};
