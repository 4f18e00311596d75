#include "plot/app_form.h"

#include <cmath>
#include <cstring>

#include "common/path_helpers.h"
#include "platform/graphics/gdi_api.h"
#include "platform/system/config_home.h"
#include "platform/system/key_state.h"
#include "platform/system/messages.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"
#include "plot/scene_geometry.h"
#include "plot/waterfall_picture.h"

CAppForm* g_pAppForm = nullptr;

namespace {

const char kSettingsKey[] = "Software\\DirectX AppWizard Apps\\appwizard";
const char kFullscreenClass[] = "Fullscreen Window";
constexpr DWORD kMaxWindowSide = 16384;

// Buffers are sized for the largest history the layouts can reach.
constexpr UINT MeshVertices(int columns) {
    return static_cast<UINT>(WATERFALL_MAX_ROWS) * 2 * static_cast<UINT>(columns);
}

UINT RegisteredTemplate() {
    static const bool registered = [] {
        DialogTemplate t;
        t.id = IDD_APP_FORM;
        t.cx = 632;
        t.cy = 335;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        RegisterDialogTemplate(t);
        return true;
    }();
    (void)registered;
    return IDD_APP_FORM;
}

} // namespace

CString WaterfallTexturePath() {
    return CString(GetQvxConfigHome().c_str()) + "/bild.jpg";
}

CString WaterfallLogoPath() {
    return GetModuleFolder() + "/QVX_logo.jpg";
}

IMPLEMENT_DYNCREATE(CAppForm, CDialog)

BEGIN_MESSAGE_MAP(CAppForm, CDialog)
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CAppForm::CAppForm(CWnd* parent) : CDialog(RegisteredTemplate(), parent) {
    g_pAppForm = this;
    RegisterWaterfallPicture();
    m_strWindowTitle = "Quorvex";
    m_bUseDepthBuffer = TRUE;
    m_dwCreationWidth = 640;
    m_dwCreationHeight = 480;
    m_yAxis.m_min = 0;
    m_yAxis.m_max = 10;
    m_zAxis.m_min = 0;
    D3DXMatrixIdentity(&m_world);
    ReadSettings();
}

CAppForm::~CAppForm() {
    if (GetSafeHwnd())
        KillTimer(1);
    Cleanup3DEnvironment();
    if (m_fullscreenWnd && IsWindow(m_fullscreenWnd))
        ::DestroyWindow(m_fullscreenWnd);
    for (float*& row : m_history) {
        delete[] row;
        row = nullptr;
    }
    if (g_pAppForm == this)
        g_pAppForm = nullptr;
}

void CAppForm::ReadSettings() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    auto readSize = [&](const char* name, DWORD* target) {
        DWORD value = 0, type = 0, size = sizeof(value);
        if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof(value))
            return;
        // A damaged store must not give a zero height (the aspect ratio divides by it).
        if (value >= 1 && value <= kMaxWindowSide)
            *target = value;
    };
    readSize("Width", &m_dwCreationWidth);
    readSize("Height", &m_dwCreationHeight);
    RegCloseKey(key);
}

void CAppForm::WriteSettings() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, "Width", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_dwCreationWidth),
                  sizeof(DWORD));
    RegSetValueEx(key, "Height", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_dwCreationHeight),
                  sizeof(DWORD));
    RegCloseKey(key);
}

BOOL CAppForm::OnInitDialog() {
    CDialog::OnInitDialog();
    CWnd* top = GetTopLevelParent();
    m_topLevelWnd = top ? top->GetSafeHwnd() : nullptr;
    m_dialogWnd = GetSafeHwnd();

    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = FullscreenProc;
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kFullscreenClass;
    RegisterClass(&wc);
    m_fullscreenWnd = CreateWindow(kFullscreenClass, m_strWindowTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                   100, 100, m_topLevelWnd, nullptr, nullptr, nullptr);

    m_hWndDevice = m_dialogWnd;
    m_hWndFocus = m_fullscreenWnd;
    CD3DApplication::Create(nullptr);
    SetTimer(1, 16);
    return TRUE;
}

LRESULT CAppForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
    case WM_RBUTTONDOWN:
        // The view switches the 3-D display off; the window does not close itself.
        if (m_ownerView && m_ownerView->GetSafeHwnd())
            ::PostMessage(m_ownerView->GetSafeHwnd(), WM_COMMAND, ID_3D_DISPLAY_TOGGLE, 0);
        return 0;
    case WM_MBUTTONDOWN:
        return 0;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CAppForm::OnTimer(UINT_PTR id) {
    Render3DEnvironment();
    CDialog::OnTimer(id);
}

void CAppForm::OnMouseMove(UINT flags, CPoint point) {
    if ((flags & MK_LBUTTON) && m_havePrevMouse) {
        m_rotY += (m_prevMouse.x - point.x) * 0.01f;
        m_rotX += (point.y - m_prevMouse.y) * 0.01f;
    }
    m_prevMouse = point;
    m_havePrevMouse = true;
}

void CAppForm::OnLButtonDblClk(UINT flags, CPoint point) {
    if (m_ownerView && m_ownerView->GetSafeHwnd())
        ::PostMessage(m_ownerView->GetSafeHwnd(), WM_3D_DOUBLE_CLICK, 0, 0);
    CDialog::OnLButtonDblClk(flags, point);
}

void CAppForm::UpdateInput() {
    WaterfallInput in{};
    if (::GetForegroundWindow() == m_dialogWnd && m_dialogWnd) {
        auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) ? 1 : 0; };
        in.up = held(VK_UP);
        in.down = held(VK_DOWN);
        in.left = held(VK_LEFT);
        in.right = held(VK_RIGHT);
        in.u = held('U');
        in.d = held('D');
        in.l = held('L');
        in.r = held('R');
        in.s = held('S');
        in.i = held('I');
        in.o = held('O');
        in.h = held('H');
        if (held(VK_SPACE))
            SwitchFullscreen();
    }
    m_input = in;
}

HRESULT CAppForm::FrameMove() {
    UpdateInput();
    if (m_input.left && !m_input.right)
        m_rotY += 0.04f;
    if (m_input.right && !m_input.left)
        m_rotY -= 0.04f;
    if (m_input.up && !m_input.down)
        m_rotX += 0.04f;
    if (m_input.down && !m_input.up)
        m_rotX -= 0.04f;
    m_posX += (m_input.r - m_input.l) * 0.2f;
    m_posY += (m_input.u - m_input.d) * 0.2f;
    m_posZ -= (m_input.i - m_input.o) * 0.2f;
    if (m_input.h && !m_previousInput.h)
        m_helpToggle = !m_helpToggle;
    if (m_input.s) {
        m_rotX = m_rotY = m_rotZ = 0;
        m_posX = m_posY = m_posZ = 0;
    }
    D3DXMATRIX rx, ry, rz, t;
    D3DXMatrixRotationX(&rx, m_rotX);
    D3DXMatrixRotationY(&ry, m_rotY);
    D3DXMatrixRotationZ(&rz, m_rotZ);
    D3DXMatrixTranslation(&t, m_posX, m_posY, m_posZ);
    m_world = rx * ry * rz * t;
    if (m_pd3dDevice)
        m_pd3dDevice->SetTransform(D3DTS_WORLD, &m_world);
    m_previousInput = m_input;
    return S_OK;
}

void CAppForm::SwitchFullscreen() {
    ToggleFullscreen();
}

HRESULT CAppForm::AdjustWindowForChange() {
    if (m_bWindowed) {
        if (m_fullscreenWnd)
            ::ShowWindow(m_fullscreenWnd, SW_HIDE);
        m_hWndDevice = m_dialogWnd;
        if (m_dialogWnd)
            ::SetForegroundWindow(m_dialogWnd);
    } else {
        if (!m_fullscreenWnd)
            return E_FAIL;
        if (::IsIconic(m_fullscreenWnd))
            ::ShowWindow(m_fullscreenWnd, SW_RESTORE);
        ::ShowWindow(m_fullscreenWnd, SW_SHOW);
        ::SetForegroundWindow(m_fullscreenWnd);
        m_hWndDevice = m_fullscreenWnd;
    }
    return S_OK;
}

LRESULT CAppForm::FullscreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Back to the window; the popup itself stays for the next switch.
        if (g_pAppForm && !g_pAppForm->IsWindowedMode())
            g_pAppForm->SwitchFullscreen();
        return 0;
    case WM_SETCURSOR:
        return TRUE; // no cursor over the full-screen picture
    case WM_KEYUP:
        if (wParam == VK_ESCAPE && g_pAppForm && !g_pAppForm->IsWindowedMode())
            g_pAppForm->SwitchFullscreen();
        break;
    case WM_MOUSEMOVE:
        if (g_pAppForm)
            g_pAppForm->OnMouseMove(static_cast<UINT>(wParam),
                                    CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        break;
    default:
        break;
    }
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

HRESULT CAppForm::OneTimeSceneInit() {
    m_xAxis.CreateFont();
    m_yAxis.CreateFont();
    m_zAxis.CreateFont();
    return S_OK;
}

HRESULT CAppForm::InitDeviceObjects() {
    CD3DDevice* dev = m_pd3dDevice;
    CString texture = WaterfallTexturePath();
    if (FAILED(D3DXCreateTextureFromFile(dev, texture, &m_surfaceTexture)) &&
        FAILED(D3DXCreateTextureFromResource(dev, nullptr, MAKEINTRESOURCE(IDR_WATERFALL_PICTURE),
                                             &m_surfaceTexture)))
        return E_FAIL;
    CString logo = WaterfallLogoPath();
    if (FAILED(D3DXCreateTextureFromFile(dev, logo, &m_logoTexture)))
        return E_FAIL;
    if (FAILED(D3DXCreateTextureFromResource(dev, nullptr, MAKEINTRESOURCE(IDR_WATERFALL_PICTURE),
                                             &m_pictureTexture)))
        return E_FAIL;

    HRESULT hr = dev->CreateVertexBuffer(MeshVertices(m_columns) * sizeof(LitVertex), 0, FVF_LIT,
                                         D3DPOOL_MANAGED, &m_shadedMesh);
    if (FAILED(hr))
        return hr;
    UINT gridVertices = 2 * 2 * static_cast<UINT>(WATERFALL_MAX_ROWS) * static_cast<UINT>(m_columns);
    dev->CreateVertexBuffer(gridVertices * sizeof(LitVertex), 0, FVF_LIT, D3DPOOL_MANAGED, &m_gridLines);
    dev->CreateVertexBuffer(MeshVertices(m_columns) * sizeof(ColouredVertex), 0, FVF_COLOURED,
                            D3DPOOL_MANAGED, &m_colourMesh);
    dev->CreateVertexBuffer(48 * sizeof(LitVertex), 0, FVF_LIT, D3DPOOL_MANAGED, &m_boxEdges);
    dev->CreateVertexBuffer(6 * sizeof(LitVertex), 0, FVF_LIT, D3DPOOL_MANAGED, &m_logoWall);
    dev->CreateVertexBuffer(6 * sizeof(LitVertex), 0, FVF_LIT, D3DPOOL_MANAGED, &m_pictureWall);

    BuildBoxEdges(m_boxEdges, D3DXVECTOR3(0, 0, 0), m_width, m_height, m_depth);
    BuildQuad(m_logoWall, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1), -m_height,
              m_depth, 0);
    BuildQuad(m_pictureWall, D3DXVECTOR3(0, 0, m_depth), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(1, 0, 0),
              -m_height, m_width, 0);

    C3DAxis* axes[3] = {&m_xAxis, &m_yAxis, &m_zAxis};
    const float extents[3] = {m_width, m_height, m_depth};
    for (int i = 0; i < 3; ++i) {
        axes[i]->m_pixelStart = 0;
        axes[i]->m_pixelEnd = extents[i];
        axes[i]->m_boxWidth = m_width;
        axes[i]->m_boxHeight = m_height;
        axes[i]->m_boxDepth = m_depth;
    }
    m_zAxis.m_max = m_rows * m_rowInterval;
    for (C3DAxis* a : axes)
        a->InitDevice(dev);
    m_walls.m_sceneMin = 0;
    m_walls.m_sceneMax = m_width;
    m_walls.m_height = m_height;
    m_walls.m_depth = m_depth;
    m_walls.m_device = dev;
    m_walls.CreateBuffer();
    return S_OK;
}

HRESULT CAppForm::RestoreDeviceObjects() {
    CD3DDevice* dev = m_pd3dDevice;
    D3DMATERIAL8 material{};
    material.Diffuse = material.Ambient = {0.7f, 0.7f, 0.7f, 1.0f};
    dev->SetMaterial(&material);
    dev->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    dev->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    D3DXMATRIX identity;
    dev->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&identity));
    dev->SetTexture(0, m_surfaceTexture);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    float bias = -1.0f;
    DWORD biasBits;
    memcpy(&biasBits, &bias, sizeof(biasBits));
    dev->SetTextureStageState(0, D3DTSS_MIPMAPLODBIAS, biasBits);

    D3DXVECTOR3 eye(23, 9.6f, -13), at(0, -5, 20), up(0, 1, 0);
    D3DXMATRIX view, projection;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    dev->SetTransform(D3DTS_VIEW, &view);
    float aspect = static_cast<float>(m_d3dsdBackBuffer.Width) / static_cast<float>(m_d3dsdBackBuffer.Height);
    D3DXMatrixPerspectiveFovLH(&projection, static_cast<float>(M_PI / 4), aspect, 0.1f, 300.0f);
    dev->SetTransform(D3DTS_PROJECTION, &projection);

    D3DLIGHT8 light0{}, light1{};
    D3DXVECTOR3 d0(-800, 800, -800), d1(-80, -80, -80);
    D3DXVec3Normalize(&d0, &d0);
    D3DXVec3Normalize(&d1, &d1);
    light0.Type = D3DLIGHT_DIRECTIONAL;
    light0.Diffuse = {1, 1, 1, 1};
    light0.Direction = d0;
    light0.Range = 1000;
    light1.Type = D3DLIGHT_DIRECTIONAL;
    light1.Diffuse = {1, 0, 0, 1};
    light1.Direction = d1;
    light1.Range = 1000;
    dev->SetLight(0, &light0);
    dev->SetLight(1, &light1);
    dev->LightEnable(0, TRUE);
    dev->LightEnable(1, FALSE);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);

    if (!m_gdiHelpFont)
        m_gdiHelpFont = CreateFont(20, 0, 0, 0, 700, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
    HRESULT hr = D3DXCreateFont(dev, m_gdiHelpFont, &m_helpFont);
    if (FAILED(hr))
        return hr;
    m_xAxis.RestoreFont();
    m_yAxis.RestoreFont();
    m_zAxis.RestoreFont();
    return S_OK;
}

HRESULT CAppForm::InvalidateDeviceObjects() {
    if (m_helpFont)
        m_helpFont->Release();
    m_helpFont = nullptr;
    m_xAxis.InvalidateFont();
    m_yAxis.InvalidateFont();
    m_zAxis.InvalidateFont();
    return S_OK;
}

HRESULT CAppForm::DeleteDeviceObjects() {
    for (CD3DVertexBuffer** b :
         {&m_shadedMesh, &m_gridLines, &m_colourMesh, &m_boxEdges, &m_logoWall, &m_pictureWall}) {
        if (*b)
            (*b)->Release();
        *b = nullptr;
    }
    for (CD3DTexture** t : {&m_surfaceTexture, &m_logoTexture, &m_pictureTexture}) {
        if (*t)
            (*t)->Release();
        *t = nullptr;
    }
    if (m_gdiHelpFont)
        DeleteObject(m_gdiHelpFont);
    m_gdiHelpFont = nullptr;
    m_xAxis.DeleteFontObjects();
    m_yAxis.DeleteFontObjects();
    m_zAxis.DeleteFontObjects();
    m_walls.ReleaseBuffer();
    return S_OK;
}

HRESULT CAppForm::FinalCleanup() {
    WriteSettings();
    m_xAxis.Destroy();
    m_yAxis.Destroy();
    m_zAxis.Destroy();
    return S_OK;
}

void CAppForm::DrawHelpText() {
    if (!m_helpFont)
        return;
    const D3DCOLOR colour = 0xFF787878u;
    int w = static_cast<int>(m_d3dsdBackBuffer.Width), h = static_cast<int>(m_d3dsdBackBuffer.Height);
    RECT r{2, 20, w - 20, 40};
    m_helpFont->DrawText(m_strDeviceStats, -1, &r, 0, colour);
    r = RECT{2, 0, w - 20, 20};
    m_helpFont->DrawText(m_strFrameStats, -1, &r, 0, colour);
    char text[128];
    snprintf(text, sizeof(text), "Arrow keys: Up=%d Down=%d Left=%d Right=%d", m_input.up, m_input.down,
             m_input.left, m_input.right);
    r = RECT{2, h - 20, w - 20, h};
    m_helpFont->DrawText(text, -1, &r, 0, colour);
    r = RECT{2, h - 40, w - 20, h - 20};
    m_helpFont->DrawText("Use arrow keys+( L R U D I O S H) +mouse to move. Space toggles fullscreen.", -1,
                         &r, 0, colour);
}

void RegisterAppFormTemplate() {
    RegisteredTemplate();
}
