#include "plot/scene_geometry.h"

#include <cmath>

#include "plot/styles/color_map.h"

namespace {

LitVertex At(const D3DXVECTOR3& p) {
    LitVertex v{};
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    return v;
}

} // namespace

void BuildBoxEdges(CD3DVertexBuffer* buffer, D3DXVECTOR3 o, float w, float h, float d) {
    BYTE* data = nullptr;
    if (!buffer || FAILED(buffer->Lock(0, 48 * sizeof(LitVertex), &data, 0)))
        return;
    LitVertex* v = reinterpret_cast<LitVertex*>(data);
    // Each face as its four corners in order; an edge joins neighbours.
    const D3DXVECTOR3 faces[6][4] = {
        {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}}, // front
        {{0, 0, 0}, {0, 0, d}, {0, h, d}, {0, h, 0}}, // left
        {{0, 0, 0}, {w, 0, 0}, {w, 0, d}, {0, 0, d}}, // bottom
        {{w, 0, 0}, {w, 0, d}, {w, h, d}, {w, h, 0}}, // right
        {{0, h, 0}, {w, h, 0}, {w, h, d}, {0, h, d}}, // top
        {{0, 0, d}, {w, 0, d}, {w, h, d}, {0, h, d}}, // back
    };
    int n = 0;
    for (const auto& f : faces)
        for (int i = 0; i < 4; ++i) {
            v[n++] = At(o + f[i]);
            v[n++] = At(o + f[(i + 1) % 4]);
        }
    buffer->Unlock();
}

void BuildQuad(CD3DVertexBuffer* buffer, D3DXVECTOR3 o, D3DXVECTOR3 A, D3DXVECTOR3 B, float a, float b,
               int first) {
    bool flipA = a < 0, flipB = b < 0;
    a = std::fabs(a);
    b = std::fabs(b);
    BYTE* data = nullptr;
    if (!buffer || first < 0 ||
        FAILED(buffer->Lock(static_cast<UINT>(first) * sizeof(LitVertex), 6 * sizeof(LitVertex), &data, 0)))
        return;
    LitVertex* v = reinterpret_cast<LitVertex*>(data);
    // (corner, texture v along A, texture u along B)
    const D3DXVECTOR3 corners[6] = {o, o + A * a, o + B * b, o + B * b, o + A * a, o + A * a + B * b};
    const float alongA[6] = {0, 1, 0, 0, 1, 1};
    const float alongB[6] = {0, 0, 1, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        v[i] = At(corners[i]);
        v[i].diffuse = 0x7FFFFFFFu;
        v[i].v = flipA ? 1 - alongA[i] : alongA[i];
        v[i].u = flipB ? 1 - alongB[i] : alongB[i];
    }
    buffer->Unlock();
}

D3DCOLOR LevelColour(float height, int mode) {
    float scaled = 80 * height;
    int index = !(scaled > 0) ? 0 : (scaled >= 255 ? 255 : static_cast<int>(scaled));
    if (mode != 0)
        return D3DCOLOR_ARGB(255, index, index, index);
    COLORREF c = ColorMapEntry(index);
    DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    return D3DCOLOR_ARGB(255, r ? r : 1, g ? g : 1, b ? b : 1);
}
