#include "platform/framework/spin_button.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {
struct SpinState {
    int lo = 100, hi = 0, pos = 0;
    HWND buddy = nullptr;
};
int Clamp(const SpinState& s, int v) {
    return std::min(std::max(v, std::min(s.lo, s.hi)), std::max(s.lo, s.hi));
}

void ShowInBuddy(HWND h, const SpinState& s) {
    if (!s.buddy || !(Style(h) & UDS_SETBUDDYINT))
        return;
    char buf[32];
    snprintf(buf, sizeof buf, "%d", s.pos);
    ::SetWindowText(s.buddy, buf);
}

// The position as the buddy's text says it, when it holds a number.
void ReadBuddy(HWND h, SpinState& s) {
    if (!s.buddy || !(Style(h) & UDS_SETBUDDYINT))
        return;
    char buf[64] = {};
    ::GetWindowText(s.buddy, buf, sizeof buf);
    char* end = nullptr;
    long v = strtol(buf, &end, 10);
    if (end != buf)
        s.pos = Clamp(s, static_cast<int>(v));
}
} // namespace

LRESULT SpinProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<SpinState>(h);
    switch (msg) {
    case WM_CREATE:
        if (Style(h) & UDS_AUTOBUDDY) {
            // The control created just before this one becomes its buddy.
            HWND prev = ::GetWindow(h, GW_HWNDPREV);
            s.buddy = prev;
        }
        return 0;
    case UDM_SETRANGE:
        s.lo = static_cast<short>(HIWORD(static_cast<uintptr_t>(l)));
        s.hi = static_cast<short>(LOWORD(static_cast<uintptr_t>(l)));
        return 0;
    case UDM_SETRANGE32:
        s.lo = static_cast<int>(static_cast<intptr_t>(w));
        s.hi = static_cast<int>(l);
        return 0;
    case UDM_GETRANGE:
        return MAKELRESULT(static_cast<WORD>(s.hi), static_cast<WORD>(s.lo));
    case UDM_GETRANGE32:
        if (w)
            *reinterpret_cast<int*>(w) = s.lo;
        if (l)
            *reinterpret_cast<int*>(l) = s.hi;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = s.pos;
        s.pos = Clamp(s, msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<uintptr_t>(l)))
                                           : static_cast<int>(l));
        ShowInBuddy(h, s);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32:
        ReadBuddy(h, s);
        if (msg == UDM_GETPOS32 && l)
            *reinterpret_cast<BOOL*>(l) = FALSE;
        return msg == UDM_GETPOS ? MAKELRESULT(static_cast<WORD>(s.pos), 0) : s.pos;
    case UDM_SETBUDDY: {
        HWND old = s.buddy;
        s.buddy = reinterpret_cast<HWND>(w);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s.buddy);
    case QVXM_USER_SETPOS: {
        // A click on an arrow: wParam is the step (+1 up, -1 down); the parent may refuse it.
        if (!::IsWindowEnabled(h))
            return FALSE;
        ReadBuddy(h, s);
        int delta = static_cast<int>(static_cast<intptr_t>(w));
        if (s.lo > s.hi)
            delta = -delta; // an inverted range counts the other way
        HWND parent = ::GetParent(h);
        NMUPDOWN nm{
            {h, static_cast<UINT_PTR>(::GetDlgCtrlID(h)), static_cast<UINT>(UDN_DELTAPOS)}, s.pos, delta};
        if (parent && ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)))
            return FALSE;
        int next = s.pos + nm.iDelta;
        int lo = std::min(s.lo, s.hi), hi = std::max(s.lo, s.hi);
        if (next > hi)
            next = (Style(h) & UDS_WRAP) ? lo : hi;
        else if (next < lo)
            next = (Style(h) & UDS_WRAP) ? hi : lo;
        s.pos = next;
        ShowInBuddy(h, s);
        UINT scroll = (Style(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        if (parent) {
            ::SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                          reinterpret_cast<LPARAM>(h));
            ::SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)),
                          reinterpret_cast<LPARAM>(h));
        }
        return TRUE;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kSpinClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange(short a, short b) {
    SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(b), static_cast<WORD>(a)));
}
void CSpinButtonCtrl::SetRange32(int a, int b) {
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(a), b);
}
void CSpinButtonCtrl::GetRange(int& a, int& b) const {
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
}
int CSpinButtonCtrl::SetPos(int n) {
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, n));
}
int CSpinButtonCtrl::GetPos() const {
    return static_cast<int>(SendMessage(UDM_GETPOS32));
}
int CSpinButtonCtrl::GetPos32(LPBOOL e) const {
    return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(e)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* b) {
    return FromHandle(
        reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(b ? b->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
}
