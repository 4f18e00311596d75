#include "platform/threed/device.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Lit {
    float x, y, z;
    D3DCOLOR c;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A device looking down +z from the origin: a point (x, y, z) lands at the standard projection.
class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() : dev(200, 100) {
        D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&proj, static_cast<float>(M_PI / 4), 2.0f, 0.1f, 100.0f);
        dev.SetTransform(D3DTS_VIEW, &view);
        dev.SetTransform(D3DTS_PROJECTION, &proj);
        dev.SetRenderState(D3DRS_LIGHTING, FALSE);
        dev.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    }
    void Draw(const std::vector<Lit>& v, D3DPRIMITIVETYPE type, UINT count) {
        CD3DVertexBuffer* vb = nullptr;
        ASSERT_EQ(S_OK, dev.CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(Lit)), 0, kFvf,
                                               D3DPOOL_MANAGED, &vb));
        BYTE* p = nullptr;
        ASSERT_EQ(S_OK, vb->Lock(0, vb->GetLength(), &p, 0));
        memcpy(p, v.data(), vb->GetLength());
        vb->Unlock();
        dev.SetVertexShader(kFvf);
        dev.SetStreamSource(0, vb, sizeof(Lit));
        ASSERT_EQ(S_OK, dev.BeginScene());
        EXPECT_EQ(S_OK, dev.DrawPrimitive(type, 0, count));
        dev.EndScene();
        vb->Release();
    }
    // Pixel of a scene point by the textbook formulas, in doubles.
    void Expected(double x, double y, double z, double* sx, double* sy) const {
        double d = z + 10; // view depth
        double ys = 1 / std::tan(M_PI / 8), xs = ys / 2.0;
        *sx = (x * xs / d + 1) * 100;
        *sy = (1 - y * ys / d) * 50;
    }
    CD3DDevice dev;
    D3DXMATRIX view, proj;
};

TEST_F(DeviceTest, ProjectsByTheStandardFormulas) {
    const double pts[][3] = {{0, 0, 0}, {3, 2, 5}, {-4, 1, 20}, {2, -3, -5}};
    for (auto& p : pts) {
        float sx, sy;
        ASSERT_TRUE(dev.ProjectPoint(D3DXVECTOR3(p[0], p[1], p[2]), &sx, &sy, nullptr));
        double ex, ey;
        Expected(p[0], p[1], p[2], &ex, &ey);
        EXPECT_NEAR(ex, sx, 1e-3);
        EXPECT_NEAR(ey, sy, 1e-3);
    }
    EXPECT_FALSE(dev.ProjectPoint(D3DXVECTOR3(0, 0, -10), nullptr, nullptr, nullptr)); // at the eye
}

TEST_F(DeviceTest, GouraudCentreIsTheMeanOfTheCorners) {
    Draw({{-4, -3, 0, 0xFFFF0000, 0, 0}, {0, 3, 0, 0xFF00FF00, 0, 0}, {4, -3, 0, 0xFF0000FF, 0, 0}},
         D3DPT_TRIANGLELIST, 1);
    double cx, cy;
    Expected(0, -1, 0, &cx, &cy); // the centroid
    uint32_t p = dev.BackBufferPixel(static_cast<int>(cx), static_cast<int>(cy));
    EXPECT_NEAR(85, (p >> 16) & 0xFF, 3);
    EXPECT_NEAR(85, (p >> 8) & 0xFF, 3);
    EXPECT_NEAR(85, p & 0xFF, 3);
}

TEST_F(DeviceTest, NearerSurfacesHideFartherOnesInEitherOrder) {
    auto quad = [](float z, D3DCOLOR c) {
        return std::vector<Lit>{{-2, -2, z, c, 0, 0}, {-2, 2, z, c, 0, 0}, {2, -2, z, c, 0, 0},
                                {2, -2, z, c, 0, 0},  {-2, 2, z, c, 0, 0}, {2, 2, z, c, 0, 0}};
    };
    Draw(quad(1, 0xFF0000FF), D3DPT_TRIANGLELIST, 2); // near, blue
    Draw(quad(5, 0xFFFF0000), D3DPT_TRIANGLELIST, 2); // far, red, drawn later
    EXPECT_EQ(0x0000FFu, dev.BackBufferPixel(100, 50));
}

TEST_F(DeviceTest, TrianglesBehindTheNearPlaneAreClipped) {
    // One corner behind the eye: what remains must be drawn without wrapping across the picture.
    Draw({{-1, -1, 0, 0xFF000000, 0, 0}, {1, -1, 0, 0xFF000000, 0, 0}, {0, -1, -20, 0xFF000000, 0, 0}},
         D3DPT_TRIANGLELIST, 1);
    EXPECT_EQ(0x000000u, dev.BackBufferPixel(100, 74)); // the floor at z = -5
    EXPECT_EQ(0xFFFFFFu, dev.BackBufferPixel(100, 20)); // above the floor stays white
}

TEST_F(DeviceTest, TextureModulatesTheDiffuseColour) {
    CD3DTexture* tex = new CD3DTexture(1, 1, {0xFF80FF40u});
    dev.SetTexture(0, tex);
    dev.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Draw({{-4, -3, 0, 0xFF808080, 0, 0}, {0, 3, 0, 0xFF808080, 0, 0}, {4, -3, 0, 0xFF808080, 0, 0}},
         D3DPT_TRIANGLELIST, 1);
    uint32_t p = dev.BackBufferPixel(100, 55);
    EXPECT_NEAR(0x40, (p >> 16) & 0xFF, 1); // 0x80 x 0x80 / 255
    EXPECT_NEAR(0x80, (p >> 8) & 0xFF, 1);
    EXPECT_NEAR(0x20, p & 0xFF, 1);
    dev.SetTexture(0, nullptr);
    tex->Release();
}

TEST_F(DeviceTest, OneSrcAlphaBlendAddsTheSourceToTheScaledTarget) {
    dev.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
    dev.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
    Draw({{-4, -3, 0, 0x80102030, 0, 0}, {0, 3, 0, 0x80102030, 0, 0}, {4, -3, 0, 0x80102030, 0, 0}},
         D3DPT_TRIANGLELIST, 1);
    uint32_t p = dev.BackBufferPixel(100, 55);
    double a = 128 / 255.0;
    EXPECT_NEAR(0x10 + 0x40 * a, (p >> 16) & 0xFF, 1);
    EXPECT_NEAR(0x20 + 0x40 * a, (p >> 8) & 0xFF, 1);
    EXPECT_NEAR(0x30 + 0x40 * a, p & 0xFF, 1);
}

TEST_F(DeviceTest, CullingCountsTheStripsAlternateWinding) {
    dev.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // A strip of two triangles: both clockwise on screen once the second is turned round.
    Draw({{-2, -2, 0, 0xFF000000, 0, 0},
          {-2, 2, 0, 0xFF000000, 0, 0},
          {2, -2, 0, 0xFF000000, 0, 0},
          {2, 2, 0, 0xFF000000, 0, 0}},
         D3DPT_TRIANGLESTRIP, 2);
    double x, y;
    Expected(-1, -1, 0, &x, &y);
    EXPECT_EQ(0u, dev.BackBufferPixel(static_cast<int>(x), static_cast<int>(y)));
    Expected(1, 1, 0, &x, &y);
    EXPECT_EQ(0u, dev.BackBufferPixel(static_cast<int>(x), static_cast<int>(y)));
}

TEST_F(DeviceTest, LockedBuffersRefuseASecondLockAndDrawing) {
    CD3DVertexBuffer* vb = nullptr;
    ASSERT_EQ(S_OK, dev.CreateVertexBuffer(72, 0, kFvf, D3DPOOL_MANAGED, &vb));
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, vb->Lock(0, 72, &p, 0));
    EXPECT_TRUE(FAILED(vb->Lock(0, 72, &p, 0)));
    dev.SetStreamSource(0, vb, sizeof(Lit));
    dev.SetVertexShader(kFvf);
    dev.BeginScene();
    EXPECT_TRUE(FAILED(dev.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1)));
    EXPECT_TRUE(FAILED(dev.DrawPrimitive(D3DPT_TRIANGLELIST, 2, 1))); // past the end
    dev.EndScene();
    vb->Unlock();
    vb->Release();
}

} // namespace
