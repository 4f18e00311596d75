// CToolBar and CStatusBar: their window classes, layout and painting.
#include <mutex>

#include "platform/framework/cmd_ui.h"
#include "platform/framework/frame_wnd.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"
#include "platform/graphics/gdi_api.h"
#include "platform/graphics/window_dc.h"

namespace {

LRESULT BarProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_PAINT) {
        // The object paints in its own WM_PAINT handling when it has one; the plain bar is a face.
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

void EnsureBarClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        EnsureFrameworkClasses();
        for (const char* name : {kToolBarClass, kStatusBarClass}) {
            WNDCLASS wc{};
            wc.lpfnWndProc = &BarProc;
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
    });
}

// A bar sits along the top or bottom edge of its parent's client area, as wide as it.
RECT BarRect(CWnd* parent, DWORD style, int height) {
    RECT pc{0, 0, 0, 0};
    if (parent && parent->GetSafeHwnd())
        parent->GetClientRect(&pc);
    if (style & CBRS_ALIGN_BOTTOM)
        return RECT{0, pc.bottom - height, pc.right, pc.bottom};
    return RECT{0, 0, pc.right, height};
}

} // namespace

// Tool bar

CToolBar::CToolBar() {
    EnsureBarClasses();
}
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CWnd::Create(kToolBarClass, "", dwStyle | WS_CHILD, BarRect(pParentWnd, dwStyle, BAR_HEIGHT),
                        pParentWnd, nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, const RECT&, UINT nID) {
    return Create(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0)
        return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        if (lpIDArray && id == ID_SEPARATOR)
            m_buttons.push_back(Button{ID_SEPARATOR, TBBS_SEPARATOR, SEPARATOR_WIDTH});
        else
            m_buttons.push_back(Button{id, TBBS_BUTTON, image++});
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].id : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    int x = 0;
    for (int i = 0; i <= nIndex; ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        int w = (b.style & TBBS_SEPARATOR) ? b.image : BUTTON_WIDTH;
        if (i == nIndex)
            *lpRect = RECT{x, 3, x + w, 3 + BUTTON_HEIGHT};
        x += w;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex >= 0 && nIndex < GetCount())
        m_buttons[static_cast<size_t>(nIndex)].style = nStyle;
}

namespace {

// The update query of one tool-bar button.
class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(CToolBar& bar) : m_bar(bar) {}
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), bOn ? style : style | TBBS_DISABLED);
    }
    void SetCheck(int nCheck) override {
        UINT style = m_bar.GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        m_bar.SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
    }
    void SetText(LPCSTR) override {} // buttons show no text

private:
    CToolBar& m_bar;
};

} // namespace

void CToolBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI ui(*this);
    ui.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if ((b.style & TBBS_SEPARATOR) || b.id == 0)
            continue;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_nID = b.id;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    nID = nStyle = 0;
    iImage = 0;
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const Button& b = m_buttons[static_cast<size_t>(nIndex)];
    nID = b.id;
    nStyle = b.style;
    iImage = b.image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_buttons[static_cast<size_t>(nIndex)] = Button{nID, nStyle, iImage};
    if (m_hWnd)
        Invalidate();
}

void CToolBar::SetCommandPicture(UINT nID, const char* iconName, const char* badge) {
    m_pictures[nID] = {iconName ? iconName : "", badge ? badge : ""};
    if (m_hWnd)
        Invalidate();
}

void CToolBar::SetCommandPictures(const Picture* table, int count) {
    for (int i = 0; i < count; ++i)
        if (CommandToIndex(table[i].id) >= 0)
            SetCommandPicture(table[i].id, table[i].icon, table[i].badge);
}

BOOL CToolBar::GetCommandPicture(UINT nID, CString& iconName, CString& badge) const {
    auto it = m_pictures.find(nID);
    if (it == m_pictures.end() || it->second.first.empty())
        return FALSE;
    iconName = it->second.first.c_str();
    badge = it->second.second.c_str();
    return TRUE;
}

// Commands of a bar's controls are the owner's commands.
static BOOL ForwardToBarOwner(const CWnd& bar, WPARAM wParam, LPARAM lParam) {
    CWnd* owner = bar.GetOwner();
    if (!owner)
        owner = bar.GetParent();
    if (!owner)
        return FALSE;
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL CToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    return ForwardToBarOwner(*this, wParam, lParam);
}

// Status bar

CStatusBar::CStatusBar() {
    EnsureBarClasses();
}
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!CWnd::Create(kStatusBarClass, "", dwStyle | WS_CHILD, BarRect(pParentWnd, dwStyle, BAR_HEIGHT),
                      pParentWnd, nID))
        return FALSE;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray))
        return FALSE;
    m_panes.clear();
    // As in the class library, a pane whose id has a string shows that string and is as wide as it is in
    // the bar's font, with the pane's edges.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ font = m_hWnd ? reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)) : nullptr;
    HGDIOBJ old = dc ? SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT)) : nullptr;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane{lpIDArray[i], i == 0 ? SBPS_STRETCH : SBPS_NORMAL, DEFAULT_PANE_WIDTH, CString()};
        const CString text = pane.id != ID_SEPARATOR ? LoadStringResource(pane.id) : CString();
        SIZE size{};
        if (!text.IsEmpty() && dc && GetTextExtentPoint32(dc, text, text.GetLength(), &size)) {
            pane.text = text;
            pane.width = static_cast<int>(size.cx) + PANE_BORDER;
        }
        m_panes.push_back(pane);
    }
    if (dc) {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!lpRect)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    if (nIndex < 0 || nIndex >= GetCount() || !m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    int total = client.right - client.left;
    if (total <= 0 || client.bottom - client.top <= 0)
        return;
    int fixed = 0, stretch = -1;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if ((m_panes[i].style & SBPS_STRETCH) && stretch < 0)
            stretch = static_cast<int>(i);
        else
            fixed += m_panes[i].width;
    }
    int gaps = PANE_GAP * (static_cast<int>(m_panes.size()) + 1);
    int stretchWidth = std::max(0, total - fixed - gaps);
    int x = PANE_GAP;
    for (int i = 0; i < GetCount(); ++i) {
        int w = i == stretch ? stretchWidth : m_panes[static_cast<size_t>(i)].width;
        if (i == nIndex) {
            *lpRect = RECT{x, client.top + 2, x + w, client.bottom};
            return;
        }
        x += w + PANE_GAP;
    }
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    m_panes[static_cast<size_t>(nIndex)].text = lpszNewText ? lpszNewText : "";
    if (bUpdate && m_hWnd) {
        RECT r;
        GetItemRect(nIndex, &r);
        InvalidateRect(&r);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    nID = nStyle = 0;
    cxWidth = 0;
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    const Pane& p = m_panes[static_cast<size_t>(nIndex)];
    nID = p.id;
    nStyle = p.style;
    cxWidth = p.width;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Pane& p = m_panes[static_cast<size_t>(nIndex)];
    p.id = nID;
    p.style = nStyle;
    p.width = std::max(cxWidth, 0);
    if (m_hWnd)
        Invalidate();
}

BOOL CStatusBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    return ForwardToBarOwner(*this, wParam, lParam);
}
