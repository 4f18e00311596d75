#include "platform/threed/texture.h"

#include <cmath>

#include "platform/graphics/image_file.h"
#include "platform/system/data_resources.h"

CD3DTexture::CD3DTexture(int width, int height, std::vector<uint32_t> texels)
    : m_width(width), m_height(height), m_texels(std::move(texels)) {}

ULONG CD3DTexture::Release() {
    delete this;
    return 0;
}

uint32_t CD3DTexture::Sample(float u, float v) const {
    float fu = u - std::floor(u), fv = v - std::floor(v);
    int x = static_cast<int>(fu * m_width);
    int y = static_cast<int>(fv * m_height);
    x = x < 0 ? 0 : (x >= m_width ? m_width - 1 : x);
    y = y < 0 ? 0 : (y >= m_height ? m_height - 1 : y);
    return m_texels[static_cast<size_t>(y) * m_width + x];
}

namespace {

HRESULT FromPicture(const CImageFile& picture, CD3DTexture** texture) {
    int w = picture.GetWidth(), h = picture.GetHeight();
    if (w > D3DX_MAX_TEXTURE_SIZE || h > D3DX_MAX_TEXTURE_SIZE)
        return D3DERR_INVALIDCALL;
    std::vector<uint32_t> texels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = picture.GetPixelColor(x, y);
            texels[static_cast<size_t>(y) * w + x] =
                0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    *texture = new CD3DTexture(w, h, std::move(texels));
    return S_OK;
}

} // namespace

HRESULT D3DXCreateTextureFromFile(CD3DDevice*, LPCSTR path, CD3DTexture** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    CImageFile picture;
    if (!path || !picture.Load(path))
        return E_FAIL;
    return FromPicture(picture, texture);
}

HRESULT D3DXCreateTextureFromResource(CD3DDevice*, HMODULE module, LPCSTR resource, CD3DTexture** texture) {
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRSRC found = FindResource(module, resource, RT_RCDATA);
    const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    CImageFile picture;
    if (!data || !picture.LoadFromMemory(data, SizeofResource(module, found)))
        return E_FAIL;
    return FromPicture(picture, texture);
}
