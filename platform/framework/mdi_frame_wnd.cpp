#include "platform/framework/mdi_frame_wnd.h"

#include <algorithm>

#include "platform/framework/doc_template.h"
#include "platform/framework/document.h"
#include "platform/framework/view.h"
#include "platform/system/message_box.h"
#include "platform/system/mouse_activation.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnWindowArrange)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
    CRect client;
    GetClientRect(&client);
    return m_wndMDIClient.Create(nullptr, "MDIClient", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this,
                                 AFX_IDW_MDICLIENT);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
    std::vector<CMDIChildWnd*> children;
    if (!m_wndMDIClient.GetSafeHwnd())
        return children;
    for (CWnd* w = m_wndMDIClient.GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT))
        if (CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(w->GetSafeHwnd())))
            children.push_back(child);
    return children;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    if (pbMaximized)
        *pbMaximized = m_pActiveChild && m_pActiveChild->IsZoomed();
    return m_pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    CMDIChildWnd* child = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!child)
        return;
    // The active child frame lies above the others.
    if (child->GetSafeHwnd())
        child->BringWindowToTop();
    if (child == m_pActiveChild)
        return;
    CView* old = m_pActiveChild ? m_pActiveChild->GetActiveView() : nullptr;
    m_pActiveChild = child;
    CView* now = child->GetActiveView();
    if (old)
        old->OnActivateView(FALSE, now, old);
    if (now)
        now->OnActivateView(TRUE, now, old);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    return m_pActiveChild ? static_cast<CFrameWnd*>(m_pActiveChild) : this;
}

CView* CMDIFrameWnd::GetActiveView() const {
    return m_pActiveChild ? m_pActiveChild->GetActiveView() : nullptr;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child frame routes to its view and document first.
    if (m_pActiveChild && m_pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    CFrameWnd::RecalcLayout(bNotify);
    // A maximised child keeps filling the client area between the bars when that area changes.
    if (!m_wndMDIClient.GetSafeHwnd())
        return;
    CRect client;
    m_wndMDIClient.GetClientRect(&client);
    for (CMDIChildWnd* child : GetChildFrames())
        if (child->IsZoomed()) {
            CRect now;
            child->GetWindowRect(&now);
            m_wndMDIClient.ScreenToClient(&now);
            if (now != client)
                child->MoveWindow(&client);
        }
    FollowTiling();
}

std::vector<CRect> CMDIFrameWnd::TileRects(UINT nID, int n, const CRect& client) {
    std::vector<CRect> rects;
    for (int i = 0; i < n; ++i) {
        if (nID == ID_WINDOW_TILE_HORZ) {
            const int h = client.Height() / n;
            rects.emplace_back(0, i * h, client.Width(), (i + 1) * h);
        } else {
            const int w = client.Width() / n;
            rects.emplace_back(i * w, 0, (i + 1) * w, client.Height());
        }
    }
    return rects;
}

void CMDIFrameWnd::FollowTiling() {
    if (m_tiled.empty())
        return;
    CRect client;
    m_wndMDIClient.GetClientRect(&client);
    if (client == m_tiledIn)
        return;
    // The same frames, none moved, sized, maximised or minimised since the tiling, and no other frame.
    const std::vector<CMDIChildWnd*> children = GetChildFrames();
    bool kept = children.size() == m_tiled.size();
    for (size_t i = 0; kept && i < m_tiled.size(); ++i) {
        CWnd* frame = CWnd::FromHandlePermanent(m_tiled[i].frame);
        kept = frame && std::find(children.begin(), children.end(), frame) != children.end() &&
               !frame->IsZoomed() && !frame->IsIconic();
        if (kept) {
            CRect now;
            frame->GetWindowRect(&now);
            m_wndMDIClient.ScreenToClient(&now);
            kept = now == m_tiled[i].rect;
        }
    }
    if (!kept) {
        m_tiled.clear();
        return;
    }
    const std::vector<CRect> rects = TileRects(m_lastArrange, static_cast<int>(m_tiled.size()), client);
    m_tiledIn = client;
    for (size_t i = 0; i < m_tiled.size(); ++i) {
        m_tiled[i].rect = rects[i];
        CWnd::FromHandlePermanent(m_tiled[i].frame)->MoveWindow(&rects[i]);
    }
}

void CMDIFrameWnd::OnWindowArrange(UINT nID) {
    m_lastArrange = nID;
    m_tiled.clear();
    std::vector<CMDIChildWnd*> children = GetChildFrames();
    if (children.empty())
        return;
    CRect client;
    m_wndMDIClient.GetClientRect(&client);
    // Placed from the bottom of the stack up, so that the active frame comes last: in a cascade every
    // title stays in sight and the active frame lies on top, furthest down and right.
    std::reverse(children.begin(), children.end());
    if (m_pActiveChild) {
        auto it = std::find(children.begin(), children.end(), m_pActiveChild);
        if (it != children.end())
            std::rotate(it, it + 1, children.end());
    }
    const int n = static_cast<int>(children.size());
    const bool tile = nID == ID_WINDOW_TILE_HORZ || nID == ID_WINDOW_TILE_VERT;
    const std::vector<CRect> tiles = tile ? TileRects(nID, n, client) : std::vector<CRect>();
    for (int i = 0; i < n; ++i) {
        if (tile) {
            children[i]->MoveWindow(&tiles[i]);
            m_tiled.push_back({children[i]->GetSafeHwnd(), tiles[i]});
        } else {
            children[i]->MoveWindow(i * 24, i * 24, client.Width() * 3 / 4, client.Height() * 3 / 4);
        }
        children[i]->BringWindowToTop();
    }
    m_tiledIn = client;
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* tpl = doc ? doc->GetDocTemplate() : nullptr;
    if (!tpl) {
        AfxMessageBox("Command failed.", MB_OK); // the class library's prompt 61705
        return;
    }
    if (CFrameWnd* frame = tpl->CreateNewFrame(doc, active))
        tpl->InitialUpdateFrame(frame, doc);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_DESTROY()
// A click anywhere in the frame, its view included, activates it.
::qvx_msgmap::Cracked<CMDIChildWnd>(WM_MOUSEACTIVATE,
                                    [](CMDIChildWnd* frame, MessageArgs& a) {
                                        frame->MDIActivate();
                                        a.result = MA_ACTIVATE;
                                    }),
    END_MESSAGE_MAP()

        CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* client = GetParent();
    return client ? dynamic_cast<CMDIFrameWnd*>(client->GetParent()) : nullptr;
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->MDIActivate(this);
}

void CMDIChildWnd::OnDestroy() {
    if (CMDIFrameWnd* frame = GetMDIFrame())
        if (frame->m_pActiveChild == this) {
            frame->m_pActiveChild = nullptr;
            // The next frame in the stack becomes the active one.
            for (CMDIChildWnd* other : frame->GetChildFrames())
                if (other != this) {
                    frame->m_pActiveChild = other;
                    break;
                }
        }
    CFrameWnd::OnDestroy();
}
