#pragma once
// The 3-D device: transforms, render states, lights, one texture stage and vertex buffers, rasterised in
// software into a 32-bit back buffer with a depth buffer; Present puts the picture on a window through
// the drawing layer. The standard pipeline: world x view x projection, clipping at the near plane,
// viewport x' = (x / w + 1) W / 2, y' = (1 - y / w) H / 2, depth z / w (less-or-equal test).
#include <cstdint>
#include <vector>

#include "platform/graphics/gdi_types.h"
#include "platform/threed/d3dx_math.h"
#include "platform/threed/texture.h"
#include "platform/threed/vertex_buffer.h"

class CD3DDevice {
public:
    // A back buffer of width x height (at least 1 x 1).
    CD3DDevice(int width, int height);
    ~CD3DDevice();
    CD3DDevice(const CD3DDevice&) = delete;
    CD3DDevice& operator=(const CD3DDevice&) = delete;

    // Resizes the back and depth buffers (the framework's device reset).
    HRESULT Reset(int width, int height);
    int BackBufferWidth() const { return m_width; }
    int BackBufferHeight() const { return m_height; }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DXMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DXMATRIX* matrix) const;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    DWORD GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetMaterial(const D3DMATERIAL8* material);
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT SetTexture(DWORD stage, CD3DTexture* texture);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetVertexShader(DWORD fvf);
    HRESULT SetStreamSource(UINT stream, CD3DVertexBuffer* buffer, UINT stride);

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, CD3DVertexBuffer** buffer);

    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    // Copies the back buffer onto the window's picture and keeps it as the front buffer.
    HRESULT Present(HWND window);

    // The last presented picture, A8R8G8B8, rows top-down.
    HRESULT GetFrontBuffer(std::vector<uint32_t>* pixels, int* width, int* height) const;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) const;

    // The back buffer as the drawing layer sees it (the fonts draw into it).
    HDC BackBufferDC() const { return m_dc; }
    uint32_t BackBufferPixel(int x, int y) const;
    // The full transform world x view x projection.
    D3DXMATRIX WorldViewProjection() const;
    // Screen position (pixels) and depth of a point in world coordinates of the current transforms;
    // false when it lies behind the near plane.
    bool ProjectPoint(const D3DXVECTOR3& p, float* sx, float* sy, float* depth) const;

    // Failure injection for the callers' error paths: the next vertex-buffer creation fails.
    void FailNextCreateVertexBuffer() { m_failNextCreate = true; }

    // A vertex after lighting and transform (before the divide).
    struct Vertex {
        float x, y, z, w;
        float r, g, b, a; // 0..255
        float u, v;
    };

private:
    void MakeBackBuffer();
    void FreeBackBuffer();
    bool FetchVertex(UINT index, const D3DXMATRIX& wvp, const D3DXMATRIX& world, Vertex* out) const;
    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool flip);
    void DrawClippedTriangle(const Vertex* v, int n, bool flip);
    void RasterTriangle(const Vertex& a, const Vertex& b, const Vertex& c, bool flip);
    void DrawLine(const Vertex& a, const Vertex& b);
    void WritePixel(int x, int y, float z, float r, float g, float b, float a, float u, float v);

    int m_width = 1;
    int m_height = 1;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr; // 0x00RRGGBB, rows top-down
    std::vector<float> m_depth;
    std::vector<uint32_t> m_front;
    int m_frontWidth = 0;
    int m_frontHeight = 0;

    D3DXMATRIX m_world{}, m_view{}, m_projection{};
    DWORD m_states[D3DRS_COUNT] = {};
    DWORD m_stageStates[D3DTSS_COUNT] = {};
    D3DMATERIAL8 m_material{};
    D3DLIGHT8 m_lights[8] = {};
    bool m_lightOn[8] = {};
    CD3DTexture* m_texture = nullptr;
    DWORD m_fvf = 0;
    CD3DVertexBuffer* m_stream = nullptr;
    UINT m_stride = 0;
    bool m_inScene = false;
    bool m_failNextCreate = false;
    std::vector<Vertex> m_scratch; // the transformed vertices of one draw call
};
