#include "plot/app_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/process_helpers.h"

#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/key_state.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"
#include "plot/scene_geometry.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"

namespace {

std::vector<MSG> g_ownerMessages;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_3D_DOUBLE_CLICK)
        g_ownerMessages.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class AppFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestMessageClock();
        ReleaseAllKeys();
        g_ownerMessages.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "WaterfallTestOwner";
        RegisterClass(&wc);
        ownerHwnd = CreateWindow("WaterfallTestOwner", "owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        owner.Attach(ownerHwnd);
    }
    void TearDown() override {
        Close();
        owner.Detach();
        DestroyWindow(ownerHwnd);
        ReleaseAllKeys();
        UseRealMessageClock();
    }
    // Opens the window as the view does.
    void Open(int style = 66) {
        form = new CAppForm();
        form->m_ownerView = &owner;
        form->m_style = style;
        ASSERT_TRUE(form->CDialog::Create(IDD_APP_FORM));
        ASSERT_NE(nullptr, form->Device());
        ::SetForegroundWindow(form->GetSafeHwnd());
    }
    void Close() {
        if (!form)
            return;
        form->DestroyWindow();
        delete form;
        form = nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            AdvanceTestMessageClock(16);
            PumpWaitingMessages();
        }
    }
    std::vector<float> Row(float v) { return std::vector<float>(form->m_columns, v); }
    HBITMAP Picture() const { return GetWindowSurface(form->GetSafeHwnd()); }
    COLORREF PixelAt(int x, int y) const {
        CImageFile image;
        image.CreateFromHBITMAP(Picture());
        return image.GetPixelColor(x, y);
    }
    // The pixel of a scene point with the window's camera, by the textbook formulas.
    void Expected(double x, double y, double z, double* sx, double* sy) const {
        double rx = -0.08, px = 1.8, py = 1.4, pz = -4.2;
        // world: rotation about x, then translation
        double wy = y * std::cos(rx) - z * std::sin(rx) + py;
        double wz = y * std::sin(rx) + z * std::cos(rx) + pz;
        double wx = x + px;
        double ex = 23, ey = 9.6, ez = -13;
        double fx = 0 - ex, fy = -5 - ey, fz = 20 - ez;
        double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
        fx /= fl, fy /= fl, fz /= fl;
        double sxv = fz, syv = 0, szv = -fx; // up x forward with up (0, 1, 0)
        double sl = std::sqrt(sxv * sxv + szv * szv);
        sxv /= sl, szv /= sl;
        double ux = fy * szv - fz * syv, uy = fz * sxv - fx * szv, uz = fx * syv - fy * sxv;
        double dx = wx - ex, dy = wy - ey, dz = wz - ez;
        double vx = dx * sxv + dy * syv + dz * szv, vy = dx * ux + dy * uy + dz * uz,
               vz = dx * fx + dy * fy + dz * fz;
        int w = form->Device()->BackBufferWidth(), h = form->Device()->BackBufferHeight();
        double yscale = 1 / std::tan(M_PI / 8), xscale = yscale / (static_cast<double>(w) / h);
        *sx = (vx * xscale / vz + 1) * w / 2;
        *sy = (1 - vy * yscale / vz) * h / 2;
    }
    // The pixels of the bottom help line that are wholly the help text's grey: in the window's picture,
    // or in the given line drawn alone with the window's help font.
    std::vector<bool> HelpLineInk(const char* alone = nullptr) const {
        const COLORREF grey = RGB(0x78, 0x78, 0x78);
        int w = form->Device()->BackBufferWidth(), h = form->Device()->BackBufferHeight();
        RECT line{2, h - 20, w - 20, h};
        std::vector<bool> ink;
        CImageFile image;
        Canvas canvas(w, h, RGB(0, 0, 0));
        if (alone) {
            HFONT font =
                CreateFont(20, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
            HGDIOBJ old = SelectObject(canvas.dc.GetSafeHdc(), font);
            SetTextColor(canvas.dc.GetSafeHdc(), grey);
            SetBkMode(canvas.dc.GetSafeHdc(), TRANSPARENT);
            RECT r = line;
            DrawText(canvas.dc.GetSafeHdc(), alone, -1, &r, 0);
            SelectObject(canvas.dc.GetSafeHdc(), old);
            DeleteObject(font);
        } else {
            image.CreateFromHBITMAP(Picture());
        }
        for (int y = line.top; y < line.bottom; ++y)
            for (int x = line.left; x < line.right; ++x)
                ink.push_back((alone ? canvas.At(x, y) : image.GetPixelColor(x, y)) == grey);
        return ink;
    }
    void SavePicture(const char* name) {
        CImageFile image;
        ASSERT_TRUE(image.CreateFromHBITMAP(Picture()));
        ASSERT_TRUE(image.Save((config.path() + "/" + name).c_str(), IMAGE_FORMAT_PNG));
        if (const char* keep = getenv("QVX_WATERFALL_PNG_DIR"))
            image.Save((std::string(keep) + "/" + name).c_str(), IMAGE_FORMAT_PNG);
    }

    ScopedConfigHome config;
    HWND ownerHwnd = nullptr;
    CWnd owner;
    CAppForm* form = nullptr;
};

TEST_F(AppFormTest, BoxCornersProjectToTheStandardFormulas) {
    Open();
    auto row = Row(0);
    form->AddRow(row.data(), -1);
    Frames(1);
    const float corners[8][3] = {{0, 0, 0},  {16, 0, 0},  {0, 5, 0},  {16, 5, 0},
                                 {0, 0, 35}, {16, 0, 35}, {0, 5, 35}, {16, 5, 35}};
    for (auto& c : corners) {
        float sx, sy;
        ASSERT_TRUE(form->Device()->ProjectPoint(D3DXVECTOR3(c[0], c[1], c[2]), &sx, &sy, nullptr));
        double ex, ey;
        Expected(c[0], c[1], c[2], &ex, &ey);
        EXPECT_NEAR(ex, sx, 1.0) << c[0] << "," << c[1] << "," << c[2];
        EXPECT_NEAR(ey, sy, 1.0);
    }
    // The front right edge of the box is drawn where the formulas put it: a dark pixel within one pixel
    // of the middle of (16, 0, 0) - (16, 5, 0).
    double mx, my;
    Expected(16, 2.5, 0, &mx, &my);
    bool dark = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            COLORREF p = PixelAt(static_cast<int>(mx) + dx, static_cast<int>(my) + dy);
            dark = dark || (GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80);
        }
    EXPECT_TRUE(dark);
    SavePicture("default.png");
}

TEST_F(AppFormTest, CloseAndRightClickAskTheOwnerAndTheWindowStays) {
    Open();
    for (UINT message : {WM_CLOSE, WM_RBUTTONDOWN}) {
        g_ownerMessages.clear();
        SendMessage(form->GetSafeHwnd(), message, 0, 0);
        PumpWaitingMessages();
        ASSERT_EQ(1u, g_ownerMessages.size());
        EXPECT_EQ(WM_COMMAND, g_ownerMessages[0].message);
        EXPECT_EQ(ID_3D_DISPLAY_TOGGLE, g_ownerMessages[0].wParam);
        EXPECT_TRUE(IsWindow(form->GetSafeHwnd()));
    }
    g_ownerMessages.clear();
    SendMessage(form->GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    PumpWaitingMessages();
    ASSERT_EQ(1u, g_ownerMessages.size());
    EXPECT_EQ(WM_3D_DOUBLE_CLICK, g_ownerMessages[0].message);
}

TEST_F(AppFormTest, KeysTurnAndMoveTheSceneOnlyInTheForeground) {
    Open();
    auto row = Row(2);
    form->AddRow(row.data(), -1);
    float y0 = form->m_rotY;
    SetKeyDown(VK_LEFT, true);
    Frames(10);
    EXPECT_NEAR(y0 + 0.4f, form->m_rotY, 1e-4);
    EXPECT_EQ(1, form->m_input.left);
    // Read back from the picture: of the help lines for every state of the four arrows, drawn alone,
    // "Left=1" with the others 0 is the one whose text pixels the picture holds best.
    const std::vector<bool> shown = HelpLineInk();
    std::string best;
    int bestMissing = 1 << 30, inkedOfBest = 0;
    for (int state = 0; state < 16; ++state) {
        char line[64];
        snprintf(line, sizeof line, "Arrow keys: Up=%d Down=%d Left=%d Right=%d", state & 1, state >> 1 & 1,
                 state >> 2 & 1, state >> 3 & 1);
        const std::vector<bool> alone = HelpLineInk(line);
        int missing = 0, inked = 0;
        for (size_t i = 0; i < alone.size(); ++i) {
            inked += alone[i];
            missing += alone[i] && !shown[i];
        }
        if (missing < bestMissing) {
            bestMissing = missing;
            best = line;
            inkedOfBest = inked;
        }
    }
    EXPECT_EQ("Arrow keys: Up=0 Down=0 Left=1 Right=0", best);
    EXPECT_LT(bestMissing * 20, inkedOfBest); // the line is there, not just the closest of none
    // Another window in the foreground: held keys do nothing.
    ::SetForegroundWindow(ownerHwnd);
    Frames(5);
    EXPECT_NEAR(y0 + 0.4f, form->m_rotY, 1e-4);
    EXPECT_EQ(0, form->m_input.left);
    SetKeyDown(VK_LEFT, false);
    ::SetForegroundWindow(form->GetSafeHwnd());
    SetKeyDown('R', true);
    float x0 = form->m_posX;
    Frames(3);
    EXPECT_NEAR(x0 + 0.6f, form->m_posX, 1e-4);
    SetKeyDown('R', false);
    SetKeyDown('S', true);
    Frames(1);
    SetKeyDown('S', false);
    EXPECT_EQ(0, form->m_rotX);
    EXPECT_EQ(0, form->m_rotY);
    EXPECT_EQ(0, form->m_posX);
    EXPECT_EQ(0, form->m_posY);
    EXPECT_EQ(0, form->m_posZ);
    // H flips the help toggle once per press.
    SetKeyDown('H', true);
    Frames(3);
    SetKeyDown('H', false);
    Frames(1);
    EXPECT_EQ(0, form->m_helpToggle);
}

TEST_F(AppFormTest, DraggingFiftyPixelsLeftTurnsHalfARadian) {
    Open();
    float y0 = form->m_rotY;
    SendMessage(form->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 100));
    SendMessage(form->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 100));
    EXPECT_NEAR(y0 + 0.5f, form->m_rotY, 1e-5);
    SendMessage(form->GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(100, 100)); // no button: no turn
    EXPECT_NEAR(y0 + 0.5f, form->m_rotY, 1e-5);
}

TEST_F(AppFormTest, SpaceSwitchesToFullScreenAndEscapeReturns) {
    Open();
    auto row = Row(3);
    form->AddRow(row.data(), -1);
    SetKeyDown(VK_SPACE, true);
    Frames(1);
    SetKeyDown(VK_SPACE, false);
    ASSERT_FALSE(form->IsWindowedMode());
    EXPECT_TRUE(IsWindowVisible(form->FullscreenWindow()));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), form->Device()->BackBufferWidth());
    Frames(1);
    CImageFile image;
    ASSERT_TRUE(image.CreateFromHBITMAP(GetWindowSurface(form->FullscreenWindow())));
    image.Save((config.path() + "/fullscreen.png").c_str(), IMAGE_FORMAT_PNG);
    SendMessage(form->FullscreenWindow(), WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_TRUE(form->IsWindowedMode());
    EXPECT_FALSE(IsWindowVisible(form->FullscreenWindow()));
    // Closing the full-screen window returns as well and keeps it for the next switch.
    SetKeyDown(VK_SPACE, true);
    Frames(1);
    SetKeyDown(VK_SPACE, false);
    SendMessage(form->FullscreenWindow(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form->IsWindowedMode());
    EXPECT_TRUE(IsWindow(form->FullscreenWindow()));
}

TEST_F(AppFormTest, FirstRowConnectsWithTheZeroRowAndTenIsTheBoxTop) {
    Open();
    auto row = Row(10);
    form->AddRow(row.data(), -1);
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, form->m_shadedMesh->Lock(0, 0, &p, 0));
    const LitVertex* v = reinterpret_cast<const LitVertex*>(p);
    EXPECT_FLOAT_EQ(5.0f, v[0].y); // A: the new row
    EXPECT_FLOAT_EQ(0.0f, v[0].z);
    EXPECT_FLOAT_EQ(0.0f, v[1].y); // B: the zero-filled row 1
    EXPECT_NEAR(35.0f / 120, v[1].z, 1e-6);
    form->m_shadedMesh->Unlock();
    // A second push moves band 0 to band 1.
    auto second = Row(4);
    form->AddRow(second.data(), -1);
    ASSERT_EQ(S_OK, form->m_shadedMesh->Lock(0, 0, &p, 0));
    v = reinterpret_cast<const LitVertex*>(p);
    EXPECT_FLOAT_EQ(2.0f, v[0].y);
    EXPECT_FLOAT_EQ(5.0f, v[1].y);
    EXPECT_FLOAT_EQ(5.0f, v[2 * 120].y);
    EXPECT_NEAR(35.0f / 120, v[2 * 120].z, 1e-6);
    form->m_shadedMesh->Unlock();
    Frames(1);
    // The row of 10s lies on the box top edge: a grey surface pixel just below the top front edge.
    double tx, ty;
    Expected(8, 5, 0.6, &tx, &ty);
    COLORREF c = PixelAt(static_cast<int>(tx), static_cast<int>(ty) + 1);
    EXPECT_NE(RGB(255, 255, 255), c);
}

TEST_F(AppFormTest, LevelColourSaturatesAndRaisesZeroComponents) {
    EXPECT_EQ(D3DCOLOR_ARGB(255, 1, 1, 25), LevelColour(0, 0));
    EXPECT_EQ(LevelColour(0.5f * 6.375f, 0), LevelColour(5, 0));
    EXPECT_NE(LevelColour(0.5f * 6.3f, 0), LevelColour(5, 0));
    EXPECT_EQ(D3DCOLOR_ARGB(255, 255, 255, 255), LevelColour(5, 1));
    EXPECT_EQ(D3DCOLOR_ARGB(255, 80, 80, 80), LevelColour(1, 1));
}

TEST_F(AppFormTest, ImpulseStyleWritesRowsInPlaceWithTheGridAlongXOnly) {
    Open(98);
    auto row = Row(6);
    form->AddRow(row.data(), 5);
    EXPECT_FLOAT_EQ(6.0f, form->m_history[5][0]);
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, form->m_gridLines->Lock(0, 0, &p, 0));
    const LitVertex* g = reinterpret_cast<const LitVertex*>(p);
    const LitVertex* s = &g[2 * (5 * 120 + 3)];
    EXPECT_FLOAT_EQ(3.0f, s[0].y);
    EXPECT_NEAR(5 * 35.0f / 120, s[0].z, 1e-5);
    EXPECT_NEAR(4 * 16.0f / 120, s[1].x, 1e-5);
    EXPECT_EQ(0xFFFFFFFFu, s[0].diffuse);
    form->m_gridLines->Unlock();
    ASSERT_EQ(S_OK, form->m_shadedMesh->Lock(0, 0, &p, 0));
    const LitVertex* m = reinterpret_cast<const LitVertex*>(p);
    EXPECT_FLOAT_EQ(3.0f, m[4 * 240 + 1].y);          // band 4, B = row 5
    EXPECT_FLOAT_EQ(3.0f, m[5 * 240].y);              // band 5, A = row 5
    EXPECT_EQ(LevelColour(3, 0), m[5 * 240].diffuse); // map colours
    form->m_shadedMesh->Unlock();
    // An index outside the history changes nothing.
    auto other = Row(9);
    form->WriteRowAt(other.data(), 120);
    form->WriteRowAt(other.data(), -3);
    for (int r = 0; r < form->m_historyCapacity; ++r)
        EXPECT_NE(9.0f, form->m_history[r][0]);
    Frames(1);
    SavePicture("impulse_style98.png");
}

TEST_F(AppFormTest, TwoRowsGiveOneBandAndOneZSegmentPerColumn) {
    Open(66 | STYLE_NO_X_GRID);
    form->m_rows = 2;
    auto row = Row(4);
    form->AddRow(row.data(), -1);
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, form->m_gridLines->Lock(0, 0, &p, 0));
    const LitVertex* g = reinterpret_cast<const LitVertex*>(p);
    // Segment c joins row 0 and row 1 of column c.
    EXPECT_NEAR(7 * 16.0f / 120, g[14].x, 1e-5);
    EXPECT_FLOAT_EQ(2.0f, g[14].y);
    EXPECT_FLOAT_EQ(0.0f, g[15].y);
    EXPECT_NEAR(35.0f / 2, g[15].z, 1e-5);
    EXPECT_EQ(0.0f, g[240].x + g[240].y + g[240].z); // nothing after the 120 segments
    form->m_gridLines->Unlock();
    Frames(1);
}

TEST_F(AppFormTest, AFailedLockLeavesNoBufferLocked) {
    Open();
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, form->m_gridLines->Lock(0, 0, &p, 0));
    auto row = Row(5);
    form->AddRow(row.data(), -1);
    EXPECT_FLOAT_EQ(5.0f, form->m_history[0][0]); // the history is updated
    EXPECT_FALSE(form->m_shadedMesh->IsLocked());
    EXPECT_FALSE(form->m_colourMesh->IsLocked());
    form->m_gridLines->Unlock();
}

TEST_F(AppFormTest, MarkerWallsStandAtTheirFrequencies) {
    Open();
    form->m_xAxis.m_min = 20;
    form->m_xAxis.m_max = 20000;
    form->m_xAxis.m_log = 1;
    form->m_walls.m_minimum = 20;
    form->m_walls.m_maximum = 20000;
    form->m_walls.m_log = 1;
    EXPECT_NEAR(10.6667, form->m_walls.MapX(2000), 1e-4);
    form->m_yAxis.m_log = 1; // the live feed's value log mode
    auto row = Row(1);
    form->AddRow(row.data(), -1); // no markers yet
    EXPECT_EQ(0, form->m_walls.m_vertexCount);
    EXPECT_EQ(0, form->m_yAxis.m_log);
    form->m_walls.m_frequencies[0] = 2000;
    form->m_walls.m_count = 1;
    form->m_axesReady = 0;
    form->AddRow(row.data(), -1);
    EXPECT_EQ(6, form->m_walls.m_vertexCount);
    BYTE* p = nullptr;
    ASSERT_EQ(S_OK, form->m_walls.m_buffer->Lock(0, 0, &p, 0));
    EXPECT_NEAR(10.6667, reinterpret_cast<const LitVertex*>(p)[0].x, 1e-4);
    form->m_walls.m_buffer->Unlock();
    Frames(1);
    // The wall blends its green over the white background.
    double wx, wy;
    Expected(10.6667, 4.5, 17, &wx, &wy);
    COLORREF c = PixelAt(static_cast<int>(wx), static_cast<int>(wy));
    EXPECT_GT(GetGValue(c), GetRValue(c) + 40);
    SavePicture("marker_wall.png");
}

TEST_F(AppFormTest, StylesDrawTheirSurfaces) {
    const struct {
        int style;
        const char* name;
    } cases[] = {{66 | STYLE_TEXTURE, "textured.png"},
                 {66 | STYLE_JET, "jet.png"},
                 {66 | STYLE_GREY, "grey.png"},
                 {66 | STYLE_NO_X_GRID, "no_x_grid.png"},
                 {66 | STYLE_NO_Z_GRID, "no_z_grid.png"}};
    for (const auto& c : cases) {
        Open(c.style);
        for (int r = 0; r < 30; ++r) {
            std::vector<float> row(120);
            for (int i = 0; i < 120; ++i)
                row[i] = 5 + 4 * std::sin(i * 0.1f + r * 0.3f);
            form->AddRow(row.data(), -1);
        }
        Frames(1);
        SavePicture(c.name);
        double sx, sy;
        Expected(8, 2.5, 3, &sx, &sy);
        EXPECT_NE(RGB(255, 255, 255), PixelAt(static_cast<int>(sx), static_cast<int>(sy))) << c.name;
        Close();
    }
}

TEST_F(AppFormTest, SizeIsReadAtConstructionAndWrittenAtTheEnd) {
    {
        CAppForm f;
        EXPECT_EQ(640u, f.CreationWidth());
        EXPECT_EQ(480u, f.CreationHeight());
    }
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\DirectX AppWizard Apps\\appwizard", 0,
                                          KEY_ALL_ACCESS, &key));
    DWORD w = 0, size = sizeof(w);
    Open();
    Close();
    ASSERT_EQ(ERROR_SUCCESS,
              RegQueryValueEx(key, "Width", nullptr, nullptr, reinterpret_cast<BYTE*>(&w), &size));
    EXPECT_EQ(640u, w);
    const struct {
        DWORD width, height, expectW, expectH;
    } cases[] = {{800, 600, 800, 600}, {0, 0, 640, 480}, {16385, 70000, 640, 480}, {16384, 1, 16384, 1}};
    for (const auto& c : cases) {
        RegSetValueEx(key, "Width", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.width), sizeof(DWORD));
        RegSetValueEx(key, "Height", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.height), sizeof(DWORD));
        CAppForm f;
        EXPECT_EQ(c.expectW, f.CreationWidth());
        EXPECT_EQ(c.expectH, f.CreationHeight());
    }
    RegCloseKey(key);
}

TEST_F(AppFormTest, ADamagedSurfacePictureFallsBackToTheBuiltInOne) {
    // A damaged "bild.jpg" falls back to the built-in picture; the window still opens.
    FILE* f = fopen((config.path() + "/bild.jpg").c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs("\xFF\xD8\xFF garbage", f);
    fclose(f);
    Open(66 | STYLE_TEXTURE);
    ASSERT_NE(nullptr, form->m_surfaceTexture);
    EXPECT_EQ(64, form->m_surfaceTexture->Width());
}

// The logo lies beside the program; a copy of this test program in a folder without it runs the
// case below as a child and writes what it saw into the file named by the variable.
constexpr const char* kNoLogoReport = "QVX_TEST_NO_LOGO_REPORT";

TEST_F(AppFormTest, WithoutTheLogoTheDeviceFailsAndTheUserIsToldOnce) {
    if (const char* report = std::getenv(kNoLogoReport)) {
        CapturedMessageBoxes boxes;
        form = new CAppForm();
        form->m_ownerView = &owner;
        const bool created = form->CDialog::Create(IDD_APP_FORM);
        ::SetForegroundWindow(form->GetSafeHwnd());
        Frames(5);
        // The window draws nothing: its picture, if it has one, is of one colour.
        bool blank = true;
        if (HBITMAP bitmap = Picture()) {
            CImageFile image;
            image.CreateFromHBITMAP(bitmap);
            for (int y = 0; y < image.GetHeight(); y += 7)
                for (int x = 0; x < image.GetWidth(); x += 7)
                    blank = blank && image.GetPixelColor(x, y) == image.GetPixelColor(0, 0);
        }
        std::ofstream out(report);
        out << "created " << created << "\ndevice " << (form->Device() != nullptr) << "\nblank " << blank
            << "\nboxes " << boxes.texts.size() << "\n";
        for (const std::string& t : boxes.texts)
            out << t << "\n";
        return;
    }
    ASSERT_TRUE(std::filesystem::exists((GetModuleFolder() + "/QVX_logo.jpg").GetString()))
        << "the build puts the logo beside the test programs";
    const std::filesystem::path folder = std::filesystem::path(config.path()) / "no-logo";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "test_plot";
    std::error_code linkError;
    std::filesystem::create_hard_link(GetModulePath().GetString(), program, linkError);
    if (linkError)
        std::filesystem::copy_file(GetModulePath().GetString(), program);
    const std::string reportPath = (folder / "report.txt").string();
    ScopedEnv child(kNoLogoReport, reportPath);
    CStringArray args;
    args.Add(program.string().c_str());
    args.Add("--gtest_filter=AppFormTest.WithoutTheLogoTheDeviceFailsAndTheUserIsToldOnce");
    DWORD exitCode = 1;
    ASSERT_EQ(1, executeCommandLine(args, CString(folder.string().c_str()), &exitCode));
    EXPECT_EQ(0u, exitCode);
    std::ifstream in(reportPath);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("created 1\ndevice 0\nblank 1\nboxes 1\n"
              "The 3-D display could not be started: its device objects could not be made.\n",
              text.str());
}

} // namespace
