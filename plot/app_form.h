#pragma once
// CAppForm: the 3-D waterfall window. A modeless dialog that is also a 3-D application: a spectrum
// history drawn as a surface over a 16 x 5 x 35 box with axes, grid, marker walls and two picture walls,
// seen through a perspective camera that the keyboard and the mouse turn and move. A 16 ms timer runs
// the frames; the measurement view creates and destroys the one window and keeps g_pAppForm.
#include <atomic>

#include "platform/framework/dialog.h"
#include "platform/threed/d3d_application.h"
#include "platform/threed/d3dx_font.h"
#include "plot/marker_walls.h"
#include "plot/scene_vertex.h"
#include "plot/three_d_axis.h"

constexpr UINT IDD_APP_FORM = 54;
constexpr UINT ID_3D_DISPLAY_TOGGLE = 32812;
constexpr UINT WM_3D_DOUBLE_CLICK = 1039;
constexpr int WATERFALL_MAX_ROWS = 512;

// Display style bits
constexpr int STYLE_GRID = 0x02;
constexpr int STYLE_TEXTURE = 0x08;
constexpr int STYLE_NO_X_GRID = 0x10;
constexpr int STYLE_NO_Z_GRID = 0x20;
constexpr int STYLE_SOLID = 0x40;
constexpr int STYLE_JET = 0x80;
constexpr int STYLE_GREY = 0x100;
constexpr int STYLE_HELP = 0x200;
constexpr int STYLE_PICTURE_WALLS = 0x400;
constexpr int STYLE_BOX = 0x800;
constexpr int STYLE_X_AXIS = 0x1000;
constexpr int STYLE_Y_AXIS = 0x2000;
constexpr int STYLE_Z_AXIS = 0x4000;

struct WaterfallInput {
    int up, down, left, right, r, l, u, d, i, o, s, h;
};

class CAppForm : public CDialog, public CD3DApplication {
    DECLARE_DYNCREATE(CAppForm)
public:
    explicit CAppForm(CWnd* parent = nullptr);
    ~CAppForm() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange*) override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // index < 0: push the row at the front; index >= 0: write it at that history index (a null row only
    // prepares the window).
    void AddRow(float* row, int index);
    void WriteRowAt(float* row, int index);
    void ClearWaterfall();
    // The picture without the help text: one more frame, then the front buffer to the path with the
    // extension of the format (IMAGE_FORMAT_BMP, _JPG, _PNG) and onto the clipboard. Returns 0.
    int SaveScreenshot(CString path, int format);
    HRESULT SaveFrontBuffer(HWND window, CString path, int format);

    // The world matrix of the camera values (also the scene's for the walls and axes).
    const D3DXMATRIX& WorldMatrix() const { return m_world; }
    CD3DDevice* Device() const { return m_pd3dDevice; }
    bool IsWindowedMode() const { return m_bWindowed; }
    HWND FullscreenWindow() const { return m_fullscreenWnd; }
    void SwitchFullscreen();

    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);

    CWnd* m_ownerView = nullptr;
    int m_columns = 120;
    int m_rows = 120;
    double m_rowInterval = 0.01;
    float m_width = 16, m_height = 5, m_depth = 35;
    C3DAxis m_xAxis{C3DAxis::X_AXIS};
    C3DAxis m_yAxis{C3DAxis::Y_AXIS};
    C3DAxis m_zAxis{C3DAxis::Z_AXIS};
    CMarkerWalls m_walls;
    int m_liveFeed = 0;
    int m_helpSwitch = 1;
    int m_helpToggle = 1;
    int m_pictureTaken = 0;
    D3DCOLOR m_background = 0xFFFFFFFFu;
    int m_historyCapacity = 0;
    int m_axesReady = 0;
    int m_hasRows = 0;
    CD3DVertexBuffer* m_shadedMesh = nullptr;
    CD3DVertexBuffer* m_gridLines = nullptr;
    CD3DVertexBuffer* m_colourMesh = nullptr;
    CD3DVertexBuffer* m_boxEdges = nullptr;
    CD3DVertexBuffer* m_logoWall = nullptr;
    CD3DVertexBuffer* m_pictureWall = nullptr;
    CD3DXFont* m_helpFont = nullptr;
    WaterfallInput m_input{};
    WaterfallInput m_previousInput{};
    std::atomic<int> m_style{66}; // also written by the impulse-response row workers
    float m_rotX = -0.08f, m_rotY = 0, m_rotZ = 0;
    float m_posX = 1.8f, m_posY = 1.4f, m_posZ = -4.2f;
    CD3DTexture* m_surfaceTexture = nullptr;
    CD3DTexture* m_logoTexture = nullptr;
    CD3DTexture* m_pictureTexture = nullptr;
    float m_scrollOffset = 0;
    HWND m_dialogWnd = nullptr;
    HWND m_fullscreenWnd = nullptr;
    HWND m_topLevelWnd = nullptr;
    HFONT m_gdiHelpFont = nullptr;
    float* m_history[WATERFALL_MAX_ROWS] = {};

protected:
    HRESULT AdjustWindowForChange() override;
    HRESULT ConfirmDevice() override { return S_OK; }
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT FrameMove() override;
    HRESULT Render() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;

    DECLARE_MESSAGE_MAP()

private:
    void UpdateInput();
    void ReadSettings();
    void WriteSettings();
    void RebuildAxes();
    void AllocateHistory();
    void DrawBands(CD3DVertexBuffer* buffer, UINT stride, DWORD fvf);
    void DrawHelpText();
    void MeshBand(LitVertex* shaded, ColouredVertex* coloured, int band, int colourMode);
    static LRESULT FullscreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    D3DXMATRIX m_world{};
    bool m_havePrevMouse = false;
    CPoint m_prevMouse{0, 0};
    double m_rowTime = -1;
};

extern CAppForm* g_pAppForm;

// Where the surface texture of the user lies: "bild.jpg" in the configuration folder.
CString WaterfallTexturePath();
// The picture file of a double click: "3D_" + time stamp + ".png" in the picture folder.
CString WaterfallScreenshotPath(const CString& folder, const CString& timeStamp);
// "<program folder>/QVX_logo.jpg".
CString WaterfallLogoPath();

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterAppFormTemplate();
