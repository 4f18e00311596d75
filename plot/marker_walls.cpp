#include "plot/marker_walls.h"

#include <cmath>

#include "plot/scene_geometry.h"

CMarkerWalls::~CMarkerWalls() {
    ReleaseBuffer();
}

HRESULT CMarkerWalls::CreateBuffer() {
    if (!m_device)
        return D3DERR_INVALIDCALL;
    ReleaseBuffer();
    return m_device->CreateVertexBuffer(MARKER_WALL_VERTICES * sizeof(LitVertex), 0, FVF_LIT, D3DPOOL_MANAGED,
                                        &m_buffer);
}

void CMarkerWalls::ReleaseBuffer() {
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
    m_vertexCount = 0;
}

double CMarkerWalls::MapX(double f) const {
    double a = m_sceneMin, b = m_sceneMax;
    if (m_log)
        return a + (b - a) * std::log10(f / m_minimum) / std::log10(m_maximum / m_minimum);
    return a + (b - a) * (f - m_minimum) / (m_maximum - m_minimum);
}

void CMarkerWalls::Build() {
    m_buildHeight = m_height;
    m_buildDepth = m_depth;
    m_vertexCount = 0;
    int count = m_count < 0 ? 0 : (m_count > MARKER_WALLS_MAX ? MARKER_WALLS_MAX : m_count);
    for (int i = 0; i < count && m_vertexCount + 6 <= MARKER_WALL_VERTICES; ++i) {
        double x = MapX(m_frequencies[i]);
        if (!std::isfinite(x))
            continue; // a frequency the range cannot place (0 on a logarithmic range)
        BuildQuad(m_buffer, D3DXVECTOR3(static_cast<float>(x), 0, 0), D3DXVECTOR3(0, 0, 1),
                  D3DXVECTOR3(0, 1, 0), static_cast<float>(m_buildDepth), static_cast<float>(m_buildHeight),
                  m_vertexCount);
        m_vertexCount += 6;
    }
}

void CMarkerWalls::Draw() {
    if (m_vertexCount <= 0 || !m_device || !m_buffer)
        return;
    m_device->SetTexture(0, nullptr);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    m_device->SetRenderState(D3DRS_AMBIENT, 0x7F0FAF0Fu);
    m_device->SetVertexShader(FVF_LIT);
    m_device->SetStreamSource(0, m_buffer, sizeof(LitVertex));
    m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_vertexCount / 3));
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}
