#pragma once
// CFrameWnd: a top-level (or MDI child) frame with a menu, a title, control bars docked by a small
// headless model and a client area for its view. Commands go to the active view first, then the
// view's document, the frame and the application.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/wnd.h"

class CDocument;
class CView;
class CMenu;
struct CRuntimeClass;

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr DWORD CBRS_ALIGN_LEFT = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

// The menus of the program by resource id, as data: the program registers each before it loads a
// frame with that id (a frame without one has no menu).
typedef void (*MenuBuilder)(CMenu& menu);
void RegisterMenuResource(UINT nIDResource, MenuBuilder builder);
// Builds the registered menu into an empty menu object; FALSE when no menu has the id or the object
// holds a menu already.
BOOL LoadMenuResource(UINT nIDResource, CMenu& menu);
// Window titles by resource id (the first "\n"-separated part is the frame's title).
void RegisterStringResource(UINT nID, const char* text);
CString LoadStringResource(UINT nID);

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame with the menu and title of the resource; a context names the view to make.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Places the docked bars (top row, bottom row) and gives the rest to the view.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pView) { m_pViewActive = pView; }
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // Title "<frame title> - <document title>" with FWS_ADDTOTITLE.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // Docking: bars are child windows of the frame.
    void EnableDocking(DWORD dwDockStyle) { m_dockStyle = dwDockStyle; }
    void DockControlBar(CWnd* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CWnd* pBar, BOOL bShow, BOOL bDelay);

    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // The idle-time update of the frame's tool bars: each button asks the command route
    // (ON_UPDATE_COMMAND_UI) for its state; a button whose command has no handler is disabled. Menu
    // items ask the same way when their pop-up opens (WM_INITMENUPOPUP).
    virtual void OnIdleUpdateCmdUI();
    // The status-bar prompt of a command.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;

    CString m_strTitle;
    UINT m_nIDResource = 0;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    DWORD m_dockStyle = 0;
    struct DockedBar {
        CWnd* bar;
        UINT side;
        bool placed; // at the rectangle given, else laid out in its row
    };
    std::vector<DockedBar> m_bars;
    CMenu* m_pMenu = nullptr;
    CCreateContext* m_pCreateContext = nullptr;

    DECLARE_MESSAGE_MAP()
};
