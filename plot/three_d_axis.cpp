#include "plot/three_d_axis.h"

#include <cstring>

#include "plot/scene_vertex.h"

namespace {

constexpr UINT kTickBufferBytes = AXIS_TICK_VERTICES * sizeof(LitVertex);

HRESULT MakeZeroedBuffer(CD3DDevice* device, CD3DVertexBuffer** buffer) {
    HRESULT hr = device->CreateVertexBuffer(kTickBufferBytes, 0, FVF_LIT, D3DPOOL_MANAGED, buffer);
    if (FAILED(hr))
        return hr;
    BYTE* data = nullptr;
    if (SUCCEEDED((*buffer)->Lock(0, kTickBufferBytes, &data, 0))) {
        memset(data, 0, kTickBufferBytes);
        (*buffer)->Unlock();
    }
    return S_OK;
}

} // namespace

C3DAxis::C3DAxis(Kind kind) : m_kind(kind) {
    switch (kind) {
    case X_AXIS:
        m_direction = {1, 0, 0};
        m_tickDirection = {0, 1, 0};
        m_origin = {0, 0, 0};
        break;
    case Y_AXIS:
        m_direction = {0, 1, 0};
        m_tickDirection = {1, 0, 0};
        m_origin = {0, 0, 0};
        break;
    case Z_AXIS:
        m_direction = {0, 0, 1};
        m_tickDirection = {1, 0, 0};
        m_origin = {16, 0, 0};
        break;
    }
}

C3DAxis::~C3DAxis() {
    Destroy();
}

HRESULT C3DAxis::CreateFont() {
    delete m_font;
    m_font = new CD3DFont(m_fontFace, static_cast<DWORD>(m_fontHeight));
    return S_OK;
}

HRESULT C3DAxis::InitDevice(CD3DDevice* device) {
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device = device;
    if (m_font)
        m_font->InitDeviceObjects(device);
    HRESULT hr = MakeZeroedBuffer(device, &m_tickBuffer);
    if (SUCCEEDED(hr))
        hr = MakeZeroedBuffer(device, &m_spareBuffer);
    return hr;
}

HRESULT C3DAxis::RestoreFont() {
    return m_font ? m_font->RestoreDeviceObjects() : E_FAIL;
}

HRESULT C3DAxis::InvalidateFont() {
    return m_font ? m_font->InvalidateDeviceObjects() : E_FAIL;
}

HRESULT C3DAxis::DeleteFontObjects() {
    return m_font ? m_font->DeleteDeviceObjects() : E_FAIL;
}

void C3DAxis::Destroy() {
    delete m_font;
    m_font = nullptr;
    if (m_tickBuffer)
        m_tickBuffer->Release();
    if (m_spareBuffer)
        m_spareBuffer->Release();
    m_tickBuffer = nullptr;
    m_spareBuffer = nullptr;
    m_device = nullptr;
    m_vertexCount = 0;
}

D3DXVECTOR3 C3DAxis::TickPoint(double value) const {
    return m_origin + m_direction * static_cast<float>(ValueToPixel(value));
}

void C3DAxis::Build() {
    BYTE* data = nullptr;
    if (!m_tickBuffer || FAILED(m_tickBuffer->Lock(0, kTickBufferBytes, &data, 0)))
        return;
    LitVertex* v = reinterpret_cast<LitVertex*>(data);
    auto add = [&](double value) {
        if (m_vertexCount < 0 || m_vertexCount + 2 > AXIS_TICK_VERTICES)
            return;
        D3DXVECTOR3 p = TickPoint(value);
        D3DXVECTOR3 a = p - m_tickDirection * 0.2f, b = p + m_tickDirection * 0.2f;
        v[m_vertexCount] = LitVertex{a.x, a.y, a.z, 0, 0, 0, 0, 0, 0};
        v[m_vertexCount + 1] = LitVertex{b.x, b.y, b.z, 0, 0, 0, 0, 0, 0};
        m_vertexCount += 2;
    };
    for (int i = 0; i < m_majorCount && i < PLOT_AXIS_MAX_TICKS; ++i)
        add(m_majorPos[i]);
    for (int i = 0; i < m_minorCount && i < PLOT_AXIS_MAX_TICKS; ++i)
        add(m_minorPos[i]);
    m_tickBuffer->Unlock();
}

void C3DAxis::Draw(const D3DXMATRIX& world) {
    if (!m_device || !m_tickBuffer)
        return;
    m_device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    m_device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFF000000u);
    m_device->SetVertexShader(FVF_LIT);
    m_device->SetStreamSource(0, m_tickBuffer, sizeof(LitVertex));
    if (m_vertexCount >= 2)
        m_device->DrawPrimitive(D3DPT_LINELIST, 0, static_cast<UINT>(m_vertexCount / 2));
    if (m_font) {
        D3DXMATRIX scale, move;
        D3DXMatrixScaling(&scale, 0.2f, 0.2f, 0.2f);
        for (int i = 0; i < m_majorCount && i < PLOT_AXIS_MAX_TICKS; ++i) {
            D3DXVECTOR3 p = TickPoint(m_majorPos[i]) - m_tickDirection * 0.6f;
            D3DXMatrixTranslation(&move, p.x, p.y, p.z);
            D3DXMATRIX m = scale * move * world;
            m_device->SetTransform(D3DTS_WORLD, &m);
            m_font->Render3DText(m_majorLabel[i], 24);
        }
    }
    m_device->SetTransform(D3DTS_WORLD, &world);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void C3DAxis::SetupX() {
    m_divisions = 12;
    m_minorCount = 0;
    UpdateScale();
    if (m_log)
        ComputeTicks();
    m_vertexCount = 0;
    Build();
}

void C3DAxis::SetupY() {
    m_log = 0;
    m_divisions = 12;
    m_minorCount = 0;
    m_origin = {0, 0, 0};
    UpdateScale();
    m_vertexCount = 0;
    Build();
    m_origin = {static_cast<float>(m_boxWidth), 0, 0};
    Build();
}

void C3DAxis::SetupZ() {
    m_log = 0;
    m_divisions = 12;
    m_minorCount = 0;
    m_origin = {static_cast<float>(m_boxWidth), 0, 0};
    UpdateScale();
    m_vertexCount = 0;
    Build();
}

void C3DAxis::DrawX(const D3DXMATRIX& world) {
    Draw(world);
}

void C3DAxis::DrawY(const D3DXMATRIX& world) {
    m_log = 0;
    m_origin = {0, 0, 0};
    Draw(world);
    m_origin = {static_cast<float>(m_boxWidth + 1.2), 0, 0};
    Draw(world);
}

void C3DAxis::DrawZ(const D3DXMATRIX& world) {
    m_origin = {static_cast<float>(m_boxWidth + 1.2), -0.5f, 0};
    Draw(world);
}
