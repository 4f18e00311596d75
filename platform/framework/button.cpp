#include "platform/framework/button.h"

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace {

struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    LPARAM image = 0; // the picture a BS_BITMAP button shows
};

DWORD Kind(HWND h) {
    return Style(h) & BS_TYPEMASK;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The other automatic radio buttons of the same group lose their check.
void UncheckGroupSiblings(HWND h) {
    HWND parent = ::GetParent(h);
    if (!parent)
        return;
    std::vector<HWND> group;
    std::vector<HWND> siblings;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        siblings.push_back(c);
    size_t at = 0;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == h)
            at = i;
    size_t first = at;
    while (first > 0 && !(Style(siblings[first]) & WS_GROUP))
        --first;
    for (size_t i = first; i < siblings.size(); ++i) {
        if (i > first && (Style(siblings[i]) & WS_GROUP))
            break;
        HWND c = siblings[i];
        char cls[16] = {};
        ::GetClassName(c, cls, sizeof cls);
        if (c != h && CString(cls).CompareNoCase(kButtonClass) == 0 && Kind(c) == BS_AUTORADIOBUTTON)
            ::SendMessage(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

} // namespace

LRESULT ButtonProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case BM_GETCHECK:
        return State<ButtonState>(h).check;
    case BM_SETCHECK: {
        DWORD kind = Kind(h);
        UINT v = static_cast<UINT>(w);
        if (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
            v = BST_CHECKED;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX || kind == BS_OWNERDRAW)
            if (!(Style(h) & BS_PUSHLIKE))
                return 0;
        State<ButtonState>(h).check = v;
        ::InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case BM_GETSTATE: {
        auto& s = State<ButtonState>(h);
        return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0) |
                                    (::GetFocus() == h ? BST_FOCUS : 0));
    }
    case BM_SETSTATE:
        State<ButtonState>(h).pushed = w != 0;
        return 0;
    case BM_GETIMAGE:
        return w == IMAGE_BITMAP ? State<ButtonState>(h).image : 0;
    case BM_SETIMAGE: {
        if (w != IMAGE_BITMAP)
            return 0;
        auto& s = State<ButtonState>(h);
        LPARAM old = s.image;
        s.image = l;
        ::InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case BM_SETSTYLE: {
        DWORD style = (Style(h) & ~0xFFFFu) | (static_cast<DWORD>(w) & 0xFFFF);
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (l)
            ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK: {
        if (!::IsWindowEnabled(h))
            return 0;
        DWORD kind = Kind(h);
        auto& s = State<ButtonState>(h);
        if (kind == BS_GROUPBOX)
            return 0;
        if (kind == BS_AUTOCHECKBOX)
            s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        else if (kind == BS_AUTO3STATE)
            s.check = (s.check + 1) % 3;
        else if (kind == BS_AUTORADIOBUTTON) {
            s.check = BST_CHECKED;
            UncheckGroupSiblings(h);
        }
        NotifyParent(h, BN_CLICKED);
        return 0;
    }
    case WM_GETDLGCODE: {
        DWORD kind = Kind(h);
        if (kind == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (kind == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_SETFOCUS:
        if (::GetParent(h))
            NotifyParent(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (::GetParent(h))
            NotifyParent(h, BN_KILLFOCUS);
        return 0;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kButtonClass, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const {
    return static_cast<int>(SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int nCheck) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}
UINT CButton::GetState() const {
    return static_cast<UINT>(SendMessage(BM_GETSTATE));
}
void CButton::SetState(BOOL bHighlight) {
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}
UINT CButton::GetButtonStyle() const {
    return GetStyle() & 0xFFFF;
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(
        ::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const {
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}
