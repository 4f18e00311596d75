#pragma once
// A texture of the 3-D device: A8R8G8B8 texels, sampled with wrap-around at the nearest texel. Made from
// picture files and from data resources through the drawing layer's picture reader.
#include <cstdint>
#include <vector>

#include "platform/threed/d3d_types.h"

class CD3DDevice;

class CD3DTexture {
public:
    CD3DTexture(int width, int height, std::vector<uint32_t> texels);
    ULONG Release();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // u across, v down; both wrap.
    uint32_t Sample(float u, float v) const;

private:
    ~CD3DTexture() = default;
    int m_width;
    int m_height;
    std::vector<uint32_t> m_texels;
};

// Larger pictures are refused: a texture is a few megabytes at most.
constexpr int D3DX_MAX_TEXTURE_SIZE = 4096;

HRESULT D3DXCreateTextureFromFile(CD3DDevice* device, LPCSTR path, CD3DTexture** texture);
// A picture file held as a data resource of type RCDATA.
HRESULT D3DXCreateTextureFromResource(CD3DDevice* device, HMODULE module, LPCSTR resource,
                                      CD3DTexture** texture);
