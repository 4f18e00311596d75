#include "platform/threed/device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/window_api.h"

namespace {

constexpr int kMaxBackBuffer = 16384;

float Clamp255(float v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void Unpack(D3DCOLOR c, float* r, float* g, float* b, float* a) {
    *a = static_cast<float>((c >> 24) & 0xFF);
    *r = static_cast<float>((c >> 16) & 0xFF);
    *g = static_cast<float>((c >> 8) & 0xFF);
    *b = static_cast<float>(c & 0xFF);
}

// A colour of 0..255 components, rounded, as X8R8G8B8.
inline uint32_t PackColour(float r, float g, float b) {
    return (static_cast<uint32_t>(Clamp255(r) + 0.5f) << 16) |
           (static_cast<uint32_t>(Clamp255(g) + 0.5f) << 8) | static_cast<uint32_t>(Clamp255(b) + 0.5f);
}

float BlendFactor(DWORD blend, float srcAlpha) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_SRCALPHA:
        return srcAlpha;
    case D3DBLEND_INVSRCALPHA:
        return 1 - srcAlpha;
    default:
        return 1;
    }
}

} // namespace

CD3DDevice::CD3DDevice(int width, int height) {
    m_width = std::clamp(width, 1, kMaxBackBuffer);
    m_height = std::clamp(height, 1, kMaxBackBuffer);
    D3DXMatrixIdentity(&m_world);
    D3DXMatrixIdentity(&m_view);
    D3DXMatrixIdentity(&m_projection);
    m_states[D3DRS_ZENABLE] = D3DZB_TRUE;
    m_states[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_states[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_states[D3DRS_ZWRITEENABLE] = TRUE;
    m_states[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_states[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_states[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_states[D3DRS_LIGHTING] = TRUE;
    m_stageStates[D3DTSS_COLOROP] = D3DTOP_MODULATE;
    m_stageStates[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    m_stageStates[D3DTSS_COLORARG2] = D3DTA_DIFFUSE;
    m_stageStates[D3DTSS_ALPHAOP] = D3DTOP_SELECTARG1;
    m_material.Diffuse = {1, 1, 1, 1};
    MakeBackBuffer();
}

CD3DDevice::~CD3DDevice() {
    FreeBackBuffer();
}

void CD3DDevice::MakeBackBuffer() {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = m_width;
    bmi.bmiHeader.biHeight = -m_height; // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_depth.assign(static_cast<size_t>(m_width) * m_height, 1.0f);
}

void CD3DDevice::FreeBackBuffer() {
    if (m_dc) {
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_bits = nullptr;
}

HRESULT CD3DDevice::Reset(int width, int height) {
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    FreeBackBuffer();
    m_width = std::clamp(width, 1, kMaxBackBuffer);
    m_height = std::clamp(height, 1, kMaxBackBuffer);
    MakeBackBuffer();
    return m_bits ? S_OK : E_OUTOFMEMORY;
}

HRESULT CD3DDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* matrix) {
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        m_world = *matrix;
        return S_OK;
    case D3DTS_VIEW:
        m_view = *matrix;
        return S_OK;
    case D3DTS_PROJECTION:
        m_projection = *matrix;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CD3DDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DXMATRIX* matrix) const {
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD:
        *matrix = m_world;
        return S_OK;
    case D3DTS_VIEW:
        *matrix = m_view;
        return S_OK;
    case D3DTS_PROJECTION:
        *matrix = m_projection;
        return S_OK;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT CD3DDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state < 0 || state >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    m_states[state] = value;
    return S_OK;
}

DWORD CD3DDevice::GetRenderState(D3DRENDERSTATETYPE state) const {
    return state >= 0 && state < D3DRS_COUNT ? m_states[state] : 0;
}

HRESULT CD3DDevice::SetMaterial(const D3DMATERIAL8* material) {
    if (!material)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    return S_OK;
}

HRESULT CD3DDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || index >= 8)
        return D3DERR_INVALIDCALL;
    m_lights[index] = *light;
    return S_OK;
}

HRESULT CD3DDevice::LightEnable(DWORD index, BOOL enable) {
    if (index >= 8)
        return D3DERR_INVALIDCALL;
    m_lightOn[index] = enable != FALSE;
    return S_OK;
}

HRESULT CD3DDevice::SetTexture(DWORD stage, CD3DTexture* texture) {
    if (stage != 0)
        return D3DERR_INVALIDCALL;
    m_texture = texture;
    return S_OK;
}

HRESULT CD3DDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage != 0 || type < 0 || type >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    m_stageStates[type] = value;
    return S_OK;
}

HRESULT CD3DDevice::SetVertexShader(DWORD fvf) {
    m_fvf = fvf;
    return S_OK;
}

HRESULT CD3DDevice::SetStreamSource(UINT stream, CD3DVertexBuffer* buffer, UINT stride) {
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    m_stream = buffer;
    m_stride = stride;
    return S_OK;
}

HRESULT CD3DDevice::CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL, CD3DVertexBuffer** buffer) {
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (m_failNextCreate) {
        m_failNextCreate = false;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    if (length == 0 || length > (1u << 30))
        return D3DERR_INVALIDCALL;
    *buffer = new CD3DVertexBuffer(length, fvf);
    return S_OK;
}

HRESULT CD3DDevice::Clear(DWORD, const RECT*, DWORD flags, D3DCOLOR color, float z, DWORD) {
    if (!m_bits)
        return D3DERR_INVALIDCALL;
    size_t n = static_cast<size_t>(m_width) * m_height;
    if (flags & D3DCLEAR_TARGET)
        std::fill(m_bits, m_bits + n, color & 0xFFFFFFu);
    if (flags & D3DCLEAR_ZBUFFER)
        std::fill(m_depth.begin(), m_depth.end(), z);
    return S_OK;
}

HRESULT CD3DDevice::BeginScene() {
    if (m_inScene || !m_bits)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return S_OK;
}

HRESULT CD3DDevice::EndScene() {
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return S_OK;
}

HRESULT CD3DDevice::Present(HWND window) {
    if (!m_bits || m_inScene)
        return D3DERR_INVALIDCALL;
    m_frontWidth = m_width;
    m_frontHeight = m_height;
    m_front.resize(static_cast<size_t>(m_width) * m_height);
    for (size_t i = 0; i < m_front.size(); ++i)
        m_front[i] = 0xFF000000u | m_bits[i];
    if (!window || !IsWindow(window))
        return S_OK;
    HDC dc = GetDC(window);
    if (!dc)
        return E_FAIL;
    BitBlt(dc, 0, 0, m_width, m_height, m_dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    return S_OK;
}

HRESULT CD3DDevice::GetFrontBuffer(std::vector<uint32_t>* pixels, int* width, int* height) const {
    if (!pixels || !width || !height || m_front.empty())
        return D3DERR_INVALIDCALL;
    *pixels = m_front;
    *width = m_frontWidth;
    *height = m_frontHeight;
    return S_OK;
}

HRESULT CD3DDevice::GetDisplayMode(D3DDISPLAYMODE* mode) const {
    if (!mode)
        return D3DERR_INVALIDCALL;
    mode->Width = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
    mode->Height = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return S_OK;
}

uint32_t CD3DDevice::BackBufferPixel(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_bits[static_cast<size_t>(y) * m_width + x] & 0xFFFFFFu;
}

D3DXMATRIX CD3DDevice::WorldViewProjection() const {
    return m_world * m_view * m_projection;
}

bool CD3DDevice::ProjectPoint(const D3DXVECTOR3& p, float* sx, float* sy, float* depth) const {
    D3DXMATRIX wvp = WorldViewProjection();
    D3DXVECTOR4 c;
    D3DXVec3Transform(&c, &p, &wvp);
    if (c.z < 0 || c.w <= 0)
        return false;
    if (sx)
        *sx = (c.x / c.w + 1) * m_width * 0.5f;
    if (sy)
        *sy = (1 - c.y / c.w) * m_height * 0.5f;
    if (depth)
        *depth = c.z / c.w;
    return true;
}

bool CD3DDevice::FetchVertex(UINT index, const D3DXMATRIX& wvp, const D3DXMATRIX& world, Vertex* out) const {
    size_t offset = static_cast<size_t>(index) * m_stride;
    if (offset + VertexSizeOfFVF(m_fvf) > m_stream->GetLength())
        return false;
    const BYTE* p = m_stream->Data() + offset;
    D3DXVECTOR3 pos, normal;
    memcpy(&pos.x, p, 12);
    p += 12;
    bool hasNormal = (m_fvf & D3DFVF_NORMAL) != 0;
    if (hasNormal) {
        memcpy(&normal.x, p, 12);
        p += 12;
    }
    D3DCOLOR diffuse = 0xFFFFFFFFu;
    bool hasDiffuse = (m_fvf & D3DFVF_DIFFUSE) != 0;
    if (hasDiffuse) {
        memcpy(&diffuse, p, 4);
        p += 4;
    }
    float tex[2] = {0, 0};
    if (m_fvf & D3DFVF_TEX1)
        memcpy(tex, p, 8);

    D3DXVECTOR4 c;
    D3DXVec3Transform(&c, &pos, &wvp);
    out->x = c.x;
    out->y = c.y;
    out->z = c.z;
    out->w = c.w;
    out->u = tex[0];
    out->v = tex[1];
    float dr, dg, db, da;
    Unpack(diffuse, &dr, &dg, &db, &da);
    if (!m_states[D3DRS_LIGHTING]) {
        out->r = dr;
        out->g = dg;
        out->b = db;
        out->a = da;
        return true;
    }
    // Lit: the vertex colour is the diffuse material when the vertex has one, the material's ambient
    // takes the ambient light.
    float mr = m_material.Diffuse.r, mg = m_material.Diffuse.g, mb = m_material.Diffuse.b;
    float ma = m_material.Diffuse.a * 255;
    if (hasDiffuse) {
        mr = dr / 255;
        mg = dg / 255;
        mb = db / 255;
        ma = da;
    }
    float ar, ag, ab, aa;
    Unpack(m_states[D3DRS_AMBIENT], &ar, &ag, &ab, &aa);
    float r = ar * m_material.Ambient.r, g = ag * m_material.Ambient.g, b = ab * m_material.Ambient.b;
    if (hasNormal) {
        D3DXVECTOR3 n;
        D3DXVec3TransformNormal(&n, &normal, &world);
        D3DXVec3Normalize(&n, &n);
        for (int i = 0; i < 8; ++i) {
            if (!m_lightOn[i] || m_lights[i].Type != D3DLIGHT_DIRECTIONAL)
                continue;
            D3DXVECTOR3 l(-m_lights[i].Direction.x, -m_lights[i].Direction.y, -m_lights[i].Direction.z);
            D3DXVec3Normalize(&l, &l);
            float d = n.x * l.x + n.y * l.y + n.z * l.z;
            if (d <= 0)
                continue;
            r += 255 * d * mr * m_lights[i].Diffuse.r;
            g += 255 * d * mg * m_lights[i].Diffuse.g;
            b += 255 * d * mb * m_lights[i].Diffuse.b;
        }
    }
    out->r = Clamp255(r);
    out->g = Clamp255(g);
    out->b = Clamp255(b);
    out->a = Clamp255(ma);
    return true;
}

HRESULT CD3DDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    if (!m_inScene || !m_stream || m_stride < 12 || m_stream->IsLocked())
        return D3DERR_INVALIDCALL;
    D3DXMATRIX wvp = WorldViewProjection();
    UINT vertexCount = 0;
    switch (type) {
    case D3DPT_LINELIST:
        vertexCount = primitiveCount * 2;
        break;
    case D3DPT_TRIANGLELIST:
        vertexCount = primitiveCount * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
        vertexCount = primitiveCount + 2;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    if (primitiveCount == 0)
        return S_OK;
    if ((static_cast<size_t>(startVertex) + vertexCount) * m_stride > m_stream->GetLength())
        return D3DERR_INVALIDCALL;
    std::vector<Vertex>& v = m_scratch;
    v.resize(vertexCount);
    for (UINT i = 0; i < vertexCount; ++i)
        if (!FetchVertex(startVertex + i, wvp, m_world, &v[i]))
            return D3DERR_INVALIDCALL;
    switch (type) {
    case D3DPT_LINELIST:
        for (UINT i = 0; i < primitiveCount; ++i)
            DrawLine(v[2 * i], v[2 * i + 1]);
        break;
    case D3DPT_TRIANGLELIST:
        for (UINT i = 0; i < primitiveCount; ++i)
            DrawTriangle(v[3 * i], v[3 * i + 1], v[3 * i + 2], false);
        break;
    case D3DPT_TRIANGLESTRIP:
        // Every second triangle of a strip has its corners in the other order.
        for (UINT i = 0; i < primitiveCount; ++i)
            DrawTriangle(v[i], v[i + 1], v[i + 2], (i & 1) != 0);
        break;
    }
    return S_OK;
}

namespace {

CD3DDevice::Vertex Lerp(const CD3DDevice::Vertex& a, const CD3DDevice::Vertex& b, float t) {
    CD3DDevice::Vertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.r = a.r + (b.r - a.r) * t;
    r.g = a.g + (b.g - a.g) * t;
    r.b = a.b + (b.b - a.b) * t;
    r.a = a.a + (b.a - a.a) * t;
    r.u = a.u + (b.u - a.u) * t;
    r.v = a.v + (b.v - a.v) * t;
    return r;
}

} // namespace

void CD3DDevice::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool flip) {
    if (a.z >= 0 && b.z >= 0 && c.z >= 0) {
        Vertex v[3] = {a, b, c};
        DrawClippedTriangle(v, 3, flip);
        return;
    }
    // Clip at the near plane (z = 0 in clip space): at most four corners remain.
    const Vertex in[3] = {a, b, c};
    Vertex out[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const Vertex& p = in[i];
        const Vertex& q = in[(i + 1) % 3];
        if (p.z >= 0)
            out[n++] = p;
        if ((p.z >= 0) != (q.z >= 0))
            out[n++] = Lerp(p, q, p.z / (p.z - q.z));
    }
    DrawClippedTriangle(out, n, flip);
}

void CD3DDevice::DrawClippedTriangle(const Vertex* v, int n, bool flip) {
    if (n < 3)
        return;
    // Divide once per corner: x, y in pixels, z depth, w = 1 / w, and the attributes over w.
    Vertex s[4];
    for (int i = 0; i < n; ++i) {
        float iw = 1.0f / v[i].w;
        s[i] = v[i];
        s[i].x = (v[i].x * iw + 1) * m_width * 0.5f;
        s[i].y = (1 - v[i].y * iw) * m_height * 0.5f;
        s[i].z = v[i].z * iw;
        s[i].w = iw;
    }
    if (m_states[D3DRS_FILLMODE] == D3DFILL_WIREFRAME) {
        for (int i = 0; i < n; ++i)
            DrawLine(v[i], v[(i + 1) % n]);
        return;
    }
    for (int i = 1; i + 1 < n; ++i)
        RasterTriangle(s[0], s[i], s[i + 1], flip);
}

inline void CD3DDevice::WritePixel(int x, int y, float z, float r, float g, float b, float a, float u,
                                   float v) {
    size_t i = static_cast<size_t>(y) * m_width + x;
    if (m_states[D3DRS_ZENABLE] && !(z <= m_depth[i]))
        return;
    DWORD op = m_stageStates[D3DTSS_COLOROP];
    if (m_texture && op != D3DTOP_DISABLE) {
        uint32_t t = m_texture->Sample(u, v);
        float tr = (t >> 16) & 0xFF, tg = (t >> 8) & 0xFF, tb = t & 0xFF, ta = t >> 24;
        if (op == D3DTOP_MODULATE) {
            r = r * tr / 255;
            g = g * tg / 255;
            b = b * tb / 255;
        } else if (op == D3DTOP_SELECTARG1) {
            r = tr;
            g = tg;
            b = tb;
        }
        DWORD aop = m_stageStates[D3DTSS_ALPHAOP];
        if (aop == D3DTOP_SELECTARG1)
            a = ta;
        else if (aop == D3DTOP_MODULATE)
            a = a * ta / 255;
    }
    if (m_states[D3DRS_ALPHABLENDENABLE]) {
        uint32_t d = m_bits[i];
        float sa = a / 255;
        float fs = BlendFactor(m_states[D3DRS_SRCBLEND], sa);
        float fd = BlendFactor(m_states[D3DRS_DESTBLEND], sa);
        r = r * fs + ((d >> 16) & 0xFF) * fd;
        g = g * fs + ((d >> 8) & 0xFF) * fd;
        b = b * fs + (d & 0xFF) * fd;
    }
    m_bits[i] = PackColour(r, g, b);
    if (m_states[D3DRS_ZWRITEENABLE] && m_states[D3DRS_ZENABLE])
        m_depth[i] = z;
}

namespace {

// An attribute as a plane over the screen: value = a x + b y + c.
struct Plane {
    float a, b, c;
    float At(float x, float y) const { return a * x + b * y + c; }
};

Plane MakePlane(const CD3DDevice::Vertex& p0, const CD3DDevice::Vertex& p1, const CD3DDevice::Vertex& p2,
                float v0, float v1, float v2, float inverseArea) {
    float a = ((v1 - v0) * (p2.y - p0.y) - (v2 - v0) * (p1.y - p0.y)) * inverseArea;
    float b = ((v2 - v0) * (p1.x - p0.x) - (v1 - v0) * (p2.x - p0.x)) * inverseArea;
    return Plane{a, b, v0 - a * p0.x - b * p0.y};
}

} // namespace

void CD3DDevice::RasterTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool flip) {
    float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0 || !std::isfinite(area))
        return;
    // In screen coordinates (y down) a positive area is a clockwise triangle.
    float wound = flip ? -area : area;
    DWORD cull = m_states[D3DRS_CULLMODE];
    if ((cull == D3DCULL_CCW && wound < 0) || (cull == D3DCULL_CW && wound > 0))
        return;
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    if (y0 > y1 || maxX < 0 || minX >= m_width)
        return;
    bool flat = m_states[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    const bool depthTest = m_states[D3DRS_ZENABLE] != 0;
    const bool writeDepth = depthTest && m_states[D3DRS_ZWRITEENABLE];
    const bool textured = m_texture && m_stageStates[D3DTSS_COLOROP] != D3DTOP_DISABLE;
    const bool plain = !textured && !m_states[D3DRS_ALPHABLENDENABLE];
    float inv = 1.0f / area;
    // Attributes over w (perspective-correct) and 1 / w as planes; the depth is linear on the screen.
    Plane z = MakePlane(a, b, c, a.z, b.z, c.z, inv);
    Plane iw = MakePlane(a, b, c, a.w, b.w, c.w, inv);
    // Only the planes this triangle's pixels read: no texture coordinates without a texture, no
    // colours for flat shading, no alpha without texture or blend.
    Plane pu{}, pv{}, pr{}, pg{}, pb{}, pa{};
    if (textured) {
        pu = MakePlane(a, b, c, a.u * a.w, b.u * b.w, c.u * c.w, inv);
        pv = MakePlane(a, b, c, a.v * a.w, b.v * b.w, c.v * c.w, inv);
    }
    if (!flat) {
        pr = MakePlane(a, b, c, a.r * a.w, b.r * b.w, c.r * c.w, inv);
        pg = MakePlane(a, b, c, a.g * a.w, b.g * b.w, c.g * c.w, inv);
        pb = MakePlane(a, b, c, a.b * a.w, b.b * b.w, c.b * c.w, inv);
        if (!plain)
            pa = MakePlane(a, b, c, a.a * a.w, b.a * b.w, c.a * c.w, inv);
    }
    // Edge functions, positive inside: e(x, y) = ex x + ey y + e0.
    const Vertex* v[3] = {&a, &b, &c};
    float ex[3], ey[3], e0[3];
    for (int i = 0; i < 3; ++i) {
        const Vertex& p = *v[(i + 1) % 3];
        const Vertex& q = *v[(i + 2) % 3];
        ex[i] = (p.y - q.y) * inv;
        ey[i] = (q.x - p.x) * inv;
        e0[i] = -(ex[i] * p.x + ey[i] * p.y);
    }
    for (int y = y0; y <= y1; ++y) {
        float py = y + 0.5f;
        // The span of pixel centres where all three edge functions are >= 0.
        float lo = 0.5f, hi = m_width - 0.5f;
        bool empty = false;
        for (int i = 0; i < 3 && !empty; ++i) {
            float e = ey[i] * py + e0[i];
            if (ex[i] > 0)
                lo = std::max(lo, -e / ex[i]);
            else if (ex[i] < 0)
                hi = std::min(hi, -e / ex[i]);
            else if (e < 0)
                empty = true;
        }
        if (empty || lo > hi)
            continue;
        int xl = std::max(0, static_cast<int>(std::ceil(lo - 0.5f)));
        int xr = std::min(m_width - 1, static_cast<int>(std::floor(hi - 0.5f)));
        float* depthRow = &m_depth[static_cast<size_t>(y) * m_width];
        uint32_t* colourRow = m_bits + static_cast<size_t>(y) * m_width;
        for (int x = xl; x <= xr; ++x) {
            float px = x + 0.5f;
            const float depth = z.At(px, py);
            if (depthTest && !(depth <= depthRow[x]))
                continue; // hidden: skip the attributes
            if (plain) {
                // Neither texture nor blend: the colour alone, as WritePixel would write it.
                float r = a.r, g = a.g, b = a.b;
                if (!flat) {
                    const float w = 1.0f / iw.At(px, py);
                    r = pr.At(px, py) * w;
                    g = pg.At(px, py) * w;
                    b = pb.At(px, py) * w;
                }
                colourRow[x] = PackColour(r, g, b);
                if (writeDepth)
                    depthRow[x] = depth;
                continue;
            }
            float w = 1.0f / iw.At(px, py);
            float u = 0, tv = 0;
            if (textured) {
                u = pu.At(px, py) * w;
                tv = pv.At(px, py) * w;
            }
            if (flat)
                WritePixel(x, y, depth, a.r, a.g, a.b, a.a, u, tv);
            else
                WritePixel(x, y, depth, pr.At(px, py) * w, pg.At(px, py) * w, pb.At(px, py) * w,
                           pa.At(px, py) * w, u, tv);
        }
    }
}

void CD3DDevice::DrawLine(const Vertex& a0, const Vertex& b0) {
    Vertex a = a0, b = b0;
    if (a.z < 0 && b.z < 0)
        return;
    if (a.z < 0)
        a = Lerp(a, b, a.z / (a.z - b.z));
    else if (b.z < 0)
        b = Lerp(b, a, b.z / (b.z - a.z));
    if (a.w <= 0 || b.w <= 0)
        return;
    float ax = (a.x / a.w + 1) * m_width * 0.5f, ay = (1 - a.y / a.w) * m_height * 0.5f;
    float bx = (b.x / b.w + 1) * m_width * 0.5f, by = (1 - b.y / b.w) * m_height * 0.5f;
    float az = a.z / a.w, bz = b.z / b.w;
    // Clip the pixel span to the picture (with a margin) so far-away ends cost nothing.
    float dx = bx - ax, dy = by - ay;
    float t0 = 0, t1 = 1;
    auto clip = [&](float p, float q) {
        if (p == 0)
            return q >= 0;
        float t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!clip(-dx, ax + 1) || !clip(dx, m_width + 1 - ax) || !clip(-dy, ay + 1) ||
        !clip(dy, m_height + 1 - ay))
        return;
    if (!std::isfinite(ax) || !std::isfinite(bx) || !std::isfinite(ay) || !std::isfinite(by))
        return;
    float len = std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0);
    int steps = static_cast<int>(std::ceil(len));
    bool flat = m_states[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    const bool depthTest = m_states[D3DRS_ZENABLE] != 0;
    const bool writeDepth = depthTest && m_states[D3DRS_ZWRITEENABLE];
    const bool plain =
        !(m_texture && m_stageStates[D3DTSS_COLOROP] != D3DTOP_DISABLE) && !m_states[D3DRS_ALPHABLENDENABLE];
    for (int i = 0; i <= steps; ++i) {
        float t = t0 + (steps > 0 ? (t1 - t0) * i / steps : 0);
        int x = static_cast<int>(std::floor(ax + dx * t));
        int y = static_cast<int>(std::floor(ay + dy * t));
        if (x < 0 || y < 0 || x >= m_width || y >= m_height)
            continue;
        float z = az + (bz - az) * t;
        if (plain) {
            // Neither texture nor blend: the colour alone, as WritePixel would write it.
            const size_t at = static_cast<size_t>(y) * m_width + x;
            if (depthTest && !(z <= m_depth[at]))
                continue;
            m_bits[at] =
                flat ? PackColour(a.r, a.g, a.b)
                     : PackColour(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
            if (writeDepth)
                m_depth[at] = z;
            continue;
        }
        if (flat)
            WritePixel(x, y, z, a.r, a.g, a.b, a.a, a.u, a.v);
        else
            WritePixel(x, y, z, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                       a.a + (b.a - a.a) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t);
    }
}
