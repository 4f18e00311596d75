#include "platform/framework/scroll_bar.h"

#include <algorithm>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
struct BarState {
    int lo = 0, hi = 100, pos = 0, track = 0;
    UINT page = 0;
};
// The highest position: the range's end less the page.
int Limit(const BarState& s) {
    return std::max(s.lo, s.hi - std::max(static_cast<int>(s.page) - 1, 0));
}
void Clamp(BarState& s) {
    s.pos = std::min(std::max(s.pos, s.lo), Limit(s));
}
} // namespace

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<BarState>(h);
    switch (msg) {
    case SBM_GETPOS:
        return s.pos;
    case SBM_SETPOS: {
        int old = s.pos;
        s.pos = static_cast<int>(static_cast<intptr_t>(w));
        Clamp(s);
        return old;
    }
    case SBM_SETRANGE: {
        int old = s.pos;
        s.lo = static_cast<int>(static_cast<intptr_t>(w));
        s.hi = static_cast<int>(l);
        Clamp(s);
        return old;
    }
    case SBM_GETRANGE:
        if (w)
            *reinterpret_cast<int*>(w) = s.lo;
        if (l)
            *reinterpret_cast<int*>(l) = s.hi;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(l);
        if (!si)
            return s.pos;
        if (si->fMask & SIF_RANGE) {
            s.lo = si->nMin;
            s.hi = si->nMax;
        }
        if (si->fMask & SIF_PAGE)
            s.page = si->nPage;
        if (si->fMask & SIF_POS)
            s.pos = si->nPos;
        Clamp(s);
        return s.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(l);
        if (!si)
            return FALSE;
        if (si->fMask & SIF_RANGE) {
            si->nMin = s.lo;
            si->nMax = s.hi;
        }
        if (si->fMask & SIF_PAGE)
            si->nPage = s.page;
        if (si->fMask & SIF_POS)
            si->nPos = s.pos;
        if (si->fMask & SIF_TRACKPOS)
            si->nTrackPos = s.track;
        return TRUE;
    }
    case QVXM_USER_SETPOS: {
        if (!::IsWindowEnabled(h))
            return FALSE;
        // As a user dragging the thumb: the parent is told and sets the position itself.
        s.track = std::min(std::max(static_cast<int>(static_cast<intptr_t>(w)), s.lo), Limit(s));
        HWND parent = ::GetParent(h);
        UINT scroll = (Style(h) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        if (parent) {
            ::SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(s.track)),
                          reinterpret_cast<LPARAM>(h));
            ::SendMessage(parent, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.track)),
                          reinterpret_cast<LPARAM>(h));
            ::SendMessage(parent, scroll, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
        }
        return TRUE;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kScrollBarClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CScrollBar::GetScrollPos() const {
    return static_cast<int>(SendMessage(SBM_GETPOS));
}
int CScrollBar::SetScrollPos(int n, BOOL r) {
    return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(n), r));
}
void CScrollBar::GetScrollRange(LPINT a, LPINT b) const {
    SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(a), reinterpret_cast<LPARAM>(b));
}
void CScrollBar::SetScrollRange(int a, int b, BOOL) {
    SendMessage(SBM_SETRANGE, static_cast<WPARAM>(a), b);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO si, BOOL r) {
    SendMessage(SBM_SETSCROLLINFO, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(si));
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO si, UINT nMask) const {
    if (!si)
        return FALSE;
    si->fMask = nMask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(si)));
}
int CScrollBar::GetScrollLimit() const {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    return std::max(si.nMin, si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0));
}
