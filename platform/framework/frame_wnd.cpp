#include "platform/framework/frame_wnd.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/framework/cmd_ui.h"
#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/main_window.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/framework/toolbar.h"
#include "platform/framework/view.h"
#include "platform/framework/win_app.h"
#include "platform/system/window_menu.h"

namespace {

std::mutex g_resourceMutex;
constexpr int kToolBarEnd = 8; // the room a docked tool bar keeps after its last button
std::map<UINT, MenuBuilder>& Menus() {
    static std::map<UINT, MenuBuilder> menus;
    return menus;
}
std::map<UINT, CString>& Strings() {
    static std::map<UINT, CString> strings;
    return strings;
}

} // namespace

void RegisterMenuResource(UINT nIDResource, MenuBuilder builder) {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    Menus()[nIDResource] = builder;
}

void RegisterStringResource(UINT nID, const char* text) {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    Strings()[nID] = text ? text : "";
}

BOOL LoadMenuResource(UINT nIDResource, CMenu& menu) {
    MenuBuilder builder = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_resourceMutex);
        auto it = Menus().find(nIDResource);
        if (it != Menus().end())
            builder = it->second;
    }
    if (!builder || menu.GetSafeHmenu() || !menu.CreateMenu())
        return FALSE;
    builder(menu);
    return TRUE;
}

CString LoadStringResource(UINT nID) {
    std::lock_guard<std::mutex> lock(g_resourceMutex);
    auto it = Strings().find(nID);
    return it == Strings().end() ? CString() : it->second;
}

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    delete m_pMenu;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDResource = nIDResource;
    CString text = LoadStringResource(nIDResource);
    int nl = text.Find('\n');
    m_strTitle = nl < 0 ? text : text.Left(nl);
    MenuBuilder builder = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_resourceMutex);
        auto it = Menus().find(nIDResource);
        if (it != Menus().end())
            builder = it->second;
    }
    if (builder) {
        m_pMenu = new CMenu;
        m_pMenu->CreateMenu();
        builder(*m_pMenu);
    }
    m_pCreateContext = pContext;
    // A top-level frame unless its style names a parent (CWnd::Create would make every window a child).
    BOOL ok = CreateEx(0, nullptr, m_strTitle, dwDefaultStyle, 0, 0, 1024, 768,
                       pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, pContext);
    m_pCreateContext = nullptr;
    if (!ok)
        return FALSE;
    if (m_pMenu)
        ::SetMenu(m_hWnd, m_pMenu->GetSafeHmenu());
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (!OnCreateClient(lpcs, m_pCreateContext))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    CWnd* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    if (CView* v = dynamic_cast<CView*>(view)) {
        v->m_bAutoDelete = true;
        if (pContext->m_pCurrentDoc)
            pContext->m_pCurrentDoc->AddView(v);
    }
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, nID, pContext))
        return nullptr; // a failed creation ends in PostNcDestroy, which deletes the view
    if (CView* v = dynamic_cast<CView*>(view))
        m_pViewActive = v;
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (m_pViewActive)
        m_pViewActive->OnInitialUpdate();
    (void)pDoc;
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible)
        ActivateFrame();
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty())
        title = title.IsEmpty() ? doc->GetTitle() : title + " - " + doc->GetTitle();
    SetWindowText(title);
}

void CFrameWnd::DockControlBar(CWnd* pBar, UINT nDockBarID, LPCRECT lpRect) {
    if (!pBar)
        return;
    auto it =
        std::find_if(m_bars.begin(), m_bars.end(), [pBar](const DockedBar& d) { return d.bar == pBar; });
    UINT side = nDockBarID ? nDockBarID : AFX_IDW_DOCKBAR_TOP;
    if (it == m_bars.end())
        m_bars.push_back({pBar, side, lpRect != nullptr});
    else {
        it->side = side;
        it->placed = lpRect != nullptr;
    }
    if (lpRect) {
        CRect r(*lpRect);
        ScreenToClient(&r);
        pBar->MoveWindow(r.left, r.top, r.Width(), r.Height());
    }
}

void CFrameWnd::ShowControlBar(CWnd* pBar, BOOL bShow, BOOL) {
    if (pBar && pBar->GetSafeHwnd())
        pBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int x = 0;
    int rowTop = 0; // the row of top bars being filled
    int top = 0;
    int bottom = client.bottom;
    // Bars the program placed itself keep their places; the others flow around them.
    std::vector<CRect> placed;
    for (const DockedBar& d : m_bars)
        if (d.placed && d.side != AFX_IDW_DOCKBAR_BOTTOM && d.bar->GetSafeHwnd() &&
            (d.bar->GetStyle() & WS_VISIBLE)) {
            CRect r;
            d.bar->GetWindowRect(&r);
            ScreenToClient(&r);
            placed.push_back(r);
        }
    for (DockedBar& d : m_bars) {
        // The bar's own visibility: a frame laid out before it is shown keeps the room for its bars.
        if (!d.bar->GetSafeHwnd() || !(d.bar->GetStyle() & WS_VISIBLE))
            continue;
        CRect r;
        d.bar->GetWindowRect(&r);
        ScreenToClient(&r);
        int w = std::max(1, r.Width());
        int h = std::max(1, r.Height());
        if (d.side == AFX_IDW_DOCKBAR_BOTTOM) {
            bottom -= h;
            d.bar->MoveWindow(0, bottom, client.Width(), h);
        } else if (!d.placed) {
            // A tool bar in a row is as wide as its buttons; a bar that no longer fits starts a new row.
            if (auto* tools = dynamic_cast<CToolBar*>(d.bar)) {
                CRect last(0, 0, 0, 0);
                if (tools->GetCount() > 0)
                    tools->GetItemRect(tools->GetCount() - 1, &last);
                w = std::max(1, last.right + kToolBarEnd);
            }
            for (bool moved = true; moved;) {
                moved = false;
                if (x > 0 && x + w > client.Width()) {
                    x = 0;
                    rowTop = top;
                }
                for (const CRect& p : placed)
                    if (x < p.right && x + w > p.left && rowTop < p.bottom && rowTop + h > p.top) {
                        x = p.right;
                        top = std::max(top, static_cast<int>(p.bottom));
                        moved = true;
                    }
            }
            d.bar->MoveWindow(x, rowTop, w, h);
            x += w;
            top = std::max(top, rowTop + h);
        } else {
            top = std::max(top, r.bottom);
        }
    }
    // The view, or a multi-document frame's client area, takes what the bars leave.
    CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (!view)
        view = GetDlgItem(AFX_IDW_MDICLIENT);
    if (view)
        view->MoveWindow(0, top, client.Width(), std::max(0, bottom - top));
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

CMenu* CFrameWnd::GetMenu() const {
    return m_pMenu;
}

BOOL CFrameWnd::SetMenu(CMenu* pMenu) {
    if (pMenu == m_pMenu)
        return TRUE;
    delete m_pMenu;
    m_pMenu = pMenu;
    if (m_hWnd)
        ::SetMenu(m_hWnd, pMenu ? pMenu->GetSafeHmenu() : nullptr);
    return TRUE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Active view, its document, this frame, then the application.
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CDocument* doc = view ? view->GetDocument() : nullptr)
        if (doc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWinApp* app = AfxGetApp())
        if (app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return FALSE;
}

namespace {

// The update query of one menu item, addressed by its position.
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int nCheck) override {
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetText(LPCSTR lpszText) override {
        const UINT state =
            m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    }
};

void UpdateMenu(CMenu* menu, CCmdTarget* target, int depth) {
    // Menus are data of the program; a sub-menu deeper than this is taken for a loop.
    constexpr int kDeepestMenu = 16;
    if (!menu || depth > kDeepestMenu)
        return;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT id = menu->GetMenuItemID(i);
        if (id == kMenuPopupId) {
            UpdateMenu(menu->GetSubMenu(i), target, depth + 1);
            continue;
        }
        if (id == 0)
            continue; // a separator
        CMenuCmdUI ui;
        ui.m_pMenu = menu;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nIndexMax = static_cast<UINT>(count);
        ui.m_nID = id;
        ui.DoUpdate(target, TRUE);
    }
}

} // namespace

void CFrameWnd::OnIdleUpdateCmdUI() {
    if (!GetSafeHwnd())
        return;
    for (const DockedBar& docked : m_bars)
        if (CToolBar* bar = dynamic_cast<CToolBar*>(docked.bar))
            if (bar->GetSafeHwnd())
                bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    // The pop-up's own menus are shown with it: they take their states now too.
    if (!bSysMenu)
        UpdateMenu(pPopupMenu, this, 0);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString text = LoadStringResource(nID);
    int nl = text.Find('\n');
    rMessage = nl < 0 ? text : text.Left(nl);
}

void CFrameWnd::OnClose() {
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
    // The end of the main window ends the program's message loop.
    if (AfxGetMainWnd() == this) {
        AfxSetMainWnd(nullptr);
        if (CWinApp* app = AfxGetApp())
            if (app->m_pMainWnd == this)
                app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}
