#include "platform/framework/slider_ctrl.h"

#include <algorithm>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {
struct SliderState {
    int lo = 0, hi = 100, pos = 0, page = 20, line = 1, freq = 1;
    std::vector<int> tics;
};
void Clamp(SliderState& s) {
    s.pos = std::min(std::max(s.pos, s.lo), std::max(s.lo, s.hi));
}
} // namespace

LRESULT SliderProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<SliderState>(h);
    switch (msg) {
    case TBM_GETPOS:
        return s.pos;
    case TBM_SETPOS:
        s.pos = static_cast<int>(l);
        Clamp(s);
        return 0;
    case TBM_SETRANGE:
        s.lo = static_cast<short>(LOWORD(static_cast<uintptr_t>(l)));
        s.hi = static_cast<short>(HIWORD(static_cast<uintptr_t>(l)));
        Clamp(s);
        return 0;
    case TBM_SETRANGEMIN:
        s.lo = static_cast<int>(l);
        Clamp(s);
        return 0;
    case TBM_SETRANGEMAX:
        s.hi = static_cast<int>(l);
        Clamp(s);
        return 0;
    case TBM_GETRANGEMIN:
        return s.lo;
    case TBM_GETRANGEMAX:
        return s.hi;
    case TBM_SETTICFREQ:
        s.freq = static_cast<int>(static_cast<intptr_t>(w));
        return 0;
    case TBM_SETTIC:
        if (l < s.lo || l > s.hi)
            return FALSE;
        s.tics.push_back(static_cast<int>(l));
        return TRUE;
    case TBM_CLEARTICS:
        s.tics.clear();
        return 0;
    case TBM_SETPAGESIZE: {
        int old = s.page;
        s.page = static_cast<int>(l);
        return old;
    }
    case TBM_GETPAGESIZE:
        return s.page;
    case TBM_SETLINESIZE: {
        int old = s.line;
        s.line = static_cast<int>(l);
        return old;
    }
    case TBM_GETLINESIZE:
        return s.line;
    case QVXM_USER_SETPOS: {
        if (!::IsWindowEnabled(h))
            return FALSE;
        s.pos = static_cast<int>(static_cast<intptr_t>(w));
        Clamp(s);
        HWND parent = ::GetParent(h);
        UINT scroll = (Style(h) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        if (parent) {
            ::SendMessage(parent, scroll, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                          reinterpret_cast<LPARAM>(h));
            ::SendMessage(parent, scroll, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(h));
        }
        return TRUE;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kSliderClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CSliderCtrl::GetPos() const {
    return static_cast<int>(SendMessage(TBM_GETPOS));
}
void CSliderCtrl::SetPos(int n) {
    SendMessage(TBM_SETPOS, TRUE, n);
}
void CSliderCtrl::SetRange(int a, int b, BOOL r) {
    SendMessage(TBM_SETRANGEMIN, FALSE, a);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(r), b);
}
void CSliderCtrl::GetRange(int& a, int& b) const {
    a = GetRangeMin();
    b = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMIN));
}
int CSliderCtrl::GetRangeMax() const {
    return static_cast<int>(SendMessage(TBM_GETRANGEMAX));
}
void CSliderCtrl::SetRangeMin(int n, BOOL r) {
    SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(r), n);
}
void CSliderCtrl::SetRangeMax(int n, BOOL r) {
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(r), n);
}
void CSliderCtrl::SetTicFreq(int n) {
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(n));
}
BOOL CSliderCtrl::SetTic(int n) {
    return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, n));
}
void CSliderCtrl::ClearTics(BOOL r) {
    SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(r));
}
int CSliderCtrl::SetPageSize(int n) {
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, n));
}
int CSliderCtrl::GetPageSize() const {
    return static_cast<int>(SendMessage(TBM_GETPAGESIZE));
}
int CSliderCtrl::SetLineSize(int n) {
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, n));
}
int CSliderCtrl::GetLineSize() const {
    return static_cast<int>(SendMessage(TBM_GETLINESIZE));
}
