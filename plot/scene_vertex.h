#pragma once
// The two vertex layouts of the 3-D waterfall: lit (position, normal, colour, texture pair; 36 bytes)
// and coloured (position, colour, texture pair; 24 bytes).
#include "platform/threed/d3d_types.h"

struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
struct ColouredVertex {
    float x, y, z;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(LitVertex) == 36, "lit vertex layout");
static_assert(sizeof(ColouredVertex) == 24, "coloured vertex layout");

constexpr DWORD FVF_LIT = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD FVF_COLOURED = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
