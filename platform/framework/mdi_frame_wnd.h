#pragma once
// The multi-document frames: the main frame with its MDI client, which holds the child frames, one
// of them active; and the child frame of each document window.
#include <vector>

#include "platform/framework/frame_wnd.h"

class CMDIChildWnd;

constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT AFX_IDW_MDICLIENT = 0xE900 - 1;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    // The child frames from the top of the stack down (the active one first).
    std::vector<CMDIChildWnd*> GetChildFrames() const;
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CWnd m_wndMDIClient;
    // The last window arrangement asked for (0 none, else its command id).
    UINT m_lastArrange = 0;

protected:
    // The rectangles of a tiling of n frames over the client area, in the order the frames are placed.
    static std::vector<CRect> TileRects(UINT nID, int n, const CRect& client);
    // A tiling follows the client area while its frames stay where it put them: the client area's size
    // is final only once the desktop framed the main window, and it changes with the main window.
    void FollowTiling();

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg void OnWindowArrange(UINT nID);
    afx_msg void OnWindowNew();

    friend class CMDIChildWnd;
    CMDIChildWnd* m_pActiveChild = nullptr;
    struct TiledFrame {
        HWND frame;
        CRect rect; // in the client area
    };
    // The frames of the last tiling in the order placed, and the client area it filled.
    std::vector<TiledFrame> m_tiled;
    CRect m_tiledIn;

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
public:
    CMDIFrameWnd* GetMDIFrame() const;
    // A click in the frame or in a window inside it (WM_MOUSEACTIVATE) activates the frame.
    void MDIActivate();

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
