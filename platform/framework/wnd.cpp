#include "platform/framework/wnd.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/framework/cmd_ui.h"
#include "platform/framework/control_classes.h"
#include "platform/system/debug_output.h"
#include "platform/system/message_box.h"

namespace {

// Asks a command's update handler whether it is enabled and changes nothing on screen.
class CEnabledQuery : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

// What the framework keeps for one window handle.
struct WndSlot {
    CWnd* attached = nullptr; // the object that owns the window's messages (or was attached to it)
    CWnd* wrapper = nullptr;  // an object made by FromHandle, freed with the window
    CFont* font = nullptr;
};

std::mutex& SlotMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

void ReleaseSlot(HWND, void* data) {
    auto* slot = static_cast<WndSlot*>(data);
    CWnd* attached = nullptr;
    CWnd* wrapper = nullptr;
    {
        std::lock_guard<std::mutex> lock(SlotMutex());
        attached = slot->attached;
        wrapper = slot->wrapper;
    }
    if (attached)
        attached->m_hWnd = nullptr;
    if (wrapper) {
        wrapper->m_hWnd = nullptr;
        delete wrapper;
    }
    delete slot;
}

// Call with SlotMutex held.
WndSlot* SlotLocked(HWND h, bool create) {
    if (!h)
        return nullptr;
    auto* slot = static_cast<WndSlot*>(GetWindowFrameworkData(h));
    if (!slot && create && ::IsWindow(h)) {
        slot = new WndSlot;
        SetWindowFrameworkData(h, slot, &ReleaseSlot);
    }
    return slot;
}

thread_local std::vector<MSG> t_current;

} // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        if (FromHandlePermanent(m_hWnd) == this)
            ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd) {
        std::lock_guard<std::mutex> lock(SlotMutex());
        if (WndSlot* slot = SlotLocked(m_hWnd, false); slot && slot->attached == this)
            slot->attached = nullptr;
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (hWnd == ::GetDesktopWindow())
        return GetDesktopWindow();
    std::lock_guard<std::mutex> lock(SlotMutex());
    WndSlot* slot = SlotLocked(hWnd, true);
    if (!slot)
        return nullptr;
    if (slot->attached)
        return slot->attached;
    if (!slot->wrapper) {
        char cls[64] = {};
        ::GetClassName(hWnd, cls, sizeof cls);
        slot->wrapper = CreateWrapperForClass(cls);
        slot->wrapper->m_hWnd = hWnd;
    }
    return slot->wrapper;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    std::lock_guard<std::mutex> lock(SlotMutex());
    WndSlot* slot = SlotLocked(hWnd, false);
    return slot ? slot->attached : nullptr;
}

LRESULT QvxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    t_current.push_back(MSG{hWnd, message, wParam, lParam, 0, {0, 0}});
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    t_current.pop_back();
    if (message == WM_NCDESTROY) {
        {
            std::lock_guard<std::mutex> lock(SlotMutex());
            if (WndSlot* slot = SlotLocked(hWnd, false); slot && slot->attached == wnd)
                slot->attached = nullptr;
        }
        wnd->m_hWnd = nullptr;
        wnd->m_pfnSuper = nullptr;
        wnd->PostNcDestroy(); // may delete the object
    }
    return result;
}

void CWnd::AttachMessages(HWND hWnd) {
    {
        std::lock_guard<std::mutex> lock(SlotMutex());
        if (WndSlot* slot = SlotLocked(hWnd, true))
            slot->attached = this;
    }
    m_hWnd = hWnd;
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QvxWndProc)));
    if (old != &QvxWndProc)
        m_pfnSuper = old;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd)
        return FALSE;
    EnsureFrameworkClasses();
    CREATESTRUCT cs{lpParam,
                    nullptr,
                    nIDorHMenu,
                    hWndParent,
                    nHeight,
                    nWidth,
                    y,
                    x,
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName,
                    dwExStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    ::SetWindowCreateHook([](HWND h, void* self) { static_cast<CWnd*>(self)->AttachMessages(h); }, this);
    HWND h = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                              cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    ::SetWindowCreateHook(nullptr, nullptr);
    return h ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = kFrameworkWindowClass;
    return TRUE;
}

void CWnd::PostNcDestroy() {}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    HWND h = m_hWnd;
    BOOL ok = ::DestroyWindow(h);
    return ok;
}

BOOL CWnd::Attach(HWND hWnd) {
    if (!hWnd || m_hWnd)
        return FALSE;
    std::lock_guard<std::mutex> lock(SlotMutex());
    WndSlot* slot = SlotLocked(hWnd, true);
    if (!slot)
        return FALSE;
    slot->attached = this;
    m_hWnd = hWnd;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) {
        std::lock_guard<std::mutex> lock(SlotMutex());
        if (WndSlot* slot = SlotLocked(h, false); slot && slot->attached == this)
            slot->attached = nullptr;
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!hWnd || m_hWnd || !::IsWindow(hWnd))
        return FALSE;
    if (FromHandlePermanent(hWnd))
        return FALSE; // already owned by another object
    AttachMessages(hWnd);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent)
        return FALSE;
    HWND h = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd)
        return nullptr;
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

// Title

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const {
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const {
    int n = ::GetWindowTextLength(m_hWnd);
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    int got = ::GetWindowText(m_hWnd, &buf[0], n + 1);
    buf.resize(static_cast<size_t>(got < 0 ? 0 : got));
    rString = CString(std::move(buf));
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

// Relations

CWnd* CWnd::GetParent() const {
    HWND p = ::GetParent(m_hWnd);
    return p ? FromHandle(p) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const {
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

CWnd* CWnd::GetTopLevelParent() const {
    return FromHandle(::GetAncestorTopLevel(m_hWnd));
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetDlgItem(int nID) const {
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
    if (phWnd)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID) {
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, nID));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
    return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}
CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::GetForegroundWindow() {
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::GetDesktopWindow() {
    static CWnd* desktop = [] {
        auto* w = new CWnd;
        w->m_hWnd = ::GetDesktopWindow();
        return w;
    }();
    return desktop;
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}
BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}
void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

// State

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}
BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}
BOOL CWnd::EnableWindow(BOOL bEnable) {
    return ::EnableWindow(m_hWnd, bEnable);
}
BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}
BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}
BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}
DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
}
DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = GetStyle();
    DWORD next = (style & ~dwRemove) | dwAdd;
    if (next == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = GetExStyle();
    DWORD next = (style & ~dwRemove) | dwAdd;
    if (next == style)
        return FALSE;
    ::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    {
        std::lock_guard<std::mutex> lock(SlotMutex());
        if (WndSlot* slot = SlotLocked(m_hWnd, true))
            slot->font = pFont;
    }
    if (bRedraw)
        Invalidate();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

CFont* CWnd::GetFont() const {
    std::lock_guard<std::mutex> lock(SlotMutex());
    WndSlot* slot = SlotLocked(m_hWnd, false);
    return slot ? slot->font : nullptr;
}

void CWnd::SetRedraw(BOOL bRedraw) {
    SendMessage(WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0);
}

// Geometry

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    if (!lpRect)
        return;
    // The size in 64 bits: a rectangle of a damaged file may span more than an int; the window keeps
    // what fits.
    auto extent = [](LONG from, LONG to) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, INT_MIN, INT_MAX));
    };
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, extent(lpRect->left, lpRect->right),
                 extent(lpRect->top, lpRect->bottom), bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}
void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    ::ClientToScreen(m_hWnd, lpPoint);
}
void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    POINT o{0, 0};
    ::ClientToScreen(m_hWnd, &o);
    ::OffsetRect(lpRect, o.x, o.y);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    POINT o{0, 0};
    ::ClientToScreen(m_hWnd, &o);
    ::OffsetRect(lpRect, -o.x, -o.y);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    RECT me{}, area{};
    GetWindowRect(&me);
    HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
    bool child = (GetStyle() & WS_CHILD) != 0;
    if (around && ::IsWindow(around)) {
        if (child)
            ::GetClientRect(around, &area);
        else
            ::GetWindowRect(around, &area);
    } else {
        area = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    }
    int w = me.right - me.left, h = me.bottom - me.top;
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const {
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) {
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}

// Painting

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}
void CWnd::ValidateRect(LPCRECT lpRect) {
    ::ValidateRect(m_hWnd, lpRect);
}
BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase) {
    return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}
void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

// Messages

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        ::SendMessage(c, message, wParam, lParam);
        if (bDeep)
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) const {
    if (!lpszCaption)
        return AfxMessageBox(lpszText, nType);
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

// Dialog items

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    HWND h = ::GetDlgItem(m_hWnd, nID);
    if (!h)
        return 0;
    FromHandle(h)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::SendDlgItemMessage(m_hWnd, nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return static_cast<UINT>(::SendDlgItemMessage(m_hWnd, nIDButton, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::GetDlgItem(m_hWnd, id))
            CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (::GetDlgItem(m_hWnd, id) && IsDlgButtonChecked(id))
            return id;
    return 0;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        int id = ::GetDlgCtrlID(c);
        if (id <= 0)
            continue;
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(id);
        ui.m_pOther = FromHandle(c);
        // Without a handler only push buttons are disabled; other controls keep their state.
        char cls[32] = {};
        ::GetClassName(c, cls, sizeof cls);
        DWORD type = static_cast<DWORD>(::GetWindowLongPtr(c, GWL_STYLE)) & BS_TYPEMASK;
        bool push =
            CString(cls).CompareNoCase("Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
        ui.DoUpdate(pTarget, bDisableIfNoHndler && push);
    }
}

// Message handling

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!lParam || !OnNotify(wParam, lParam, &result))
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    MessageArgs args{message, wParam, lParam, 0, 0, nullptr, 0};
    if (!DispatchToMap(message, 0, 0, args)) {
        // Items of owner-drawn controls go back to the control that holds them.
        if (message == WM_DELETEITEM && lParam)
            return ReflectLastMsg(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem, pResult);
        if (message == WM_COMPAREITEM && lParam)
            return ReflectLastMsg(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem, pResult);
        return FALSE;
    }
    if (pResult)
        *pResult = args.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    if (hCtl) {
        // The control's own map sees its notification first.
        CWnd* child = FromHandlePermanent(hCtl);
        LRESULT r = 0;
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    } else {
        // A command of a menu, an accelerator or a tool bar, or one sent by a peer, runs only while its
        // update handler leaves it enabled, as its item would show it.
        CEnabledQuery state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) {
            char line[64];
            std::snprintf(line, sizeof line, "not executing disabled command %u\n", id);
            OutputDebugString(line);
            return TRUE;
        }
        code = CN_COMMAND; // menus (0) and accelerators (1)
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm)
        return FALSE;
    if (CWnd* child = FromHandlePermanent(nm->hwndFrom))
        if (child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
            return TRUE;
    MessageArgs args{WM_NOTIFY, wParam, lParam, static_cast<UINT>(nm->idFrom), static_cast<int>(nm->code),
                     nm,        0};
    if (!DispatchToMap(WM_NOTIFY, static_cast<int>(nm->code), static_cast<UINT>(nm->idFrom), args))
        return FALSE;
    if (pResult)
        *pResult = args.result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    int code = 0;
    void* extra = nullptr;
    if (message == WM_COMMAND) {
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (!nm)
            return FALSE;
        code = static_cast<int>(nm->code);
        extra = nm;
    }
    MessageArgs args{WM_REFLECT_BASE + message, wParam, lParam, 0, code, extra, 0};
    if (!DispatchToMap(WM_REFLECT_BASE + message, code, 0, args))
        return FALSE;
    if (pResult)
        *pResult = args.result;
    return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* child = FromHandlePermanent(hWndChild);
    const MSG* m = GetCurrentMessage();
    if (!child || !m)
        return FALSE;
    return child->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

const MSG* CWnd::GetCurrentMessage() {
    static const MSG none{nullptr, WM_NULL, 0, 0, 0, {0, 0}};
    return t_current.empty() ? &none : &t_current.back();
}

LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

// Default handlers

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
HICON CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HICON>(Default());
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}

// Scroll and owner-draw messages go back to the control that sent them first.

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
    auto* bar = reinterpret_cast<CWnd*>(pScrollBar);
    if (bar && ReflectLastMsg(bar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
    auto* bar = reinterpret_cast<CWnd*>(pScrollBar);
    if (bar && ReflectLastMsg(bar->m_hWnd))
        return;
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU &&
        ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
        HWND child = ::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID));
        if (child && ReflectLastMsg(child))
            return;
    }
    Default();
}
