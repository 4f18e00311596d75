#include "platform/framework/progress_ctrl.h"

#include <algorithm>

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
struct ProgressState {
    int lo = 0, hi = 100, pos = 0, step = 10;
};
int Clamp(const ProgressState& s, int v) {
    return std::min(std::max(v, std::min(s.lo, s.hi)), std::max(s.lo, s.hi));
}
} // namespace

LRESULT ProgressProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    auto& s = State<ProgressState>(h);
    int old = s.pos;
    switch (msg) {
    case PBM_SETRANGE: {
        LRESULT prev = MAKELRESULT(static_cast<WORD>(s.lo), static_cast<WORD>(s.hi));
        s.lo = static_cast<short>(LOWORD(static_cast<uintptr_t>(l)));
        s.hi = static_cast<short>(HIWORD(static_cast<uintptr_t>(l)));
        s.pos = Clamp(s, s.pos);
        return prev;
    }
    case PBM_SETRANGE32: {
        LRESULT prev = MAKELRESULT(static_cast<WORD>(s.lo), static_cast<WORD>(s.hi));
        s.lo = static_cast<int>(static_cast<intptr_t>(w));
        s.hi = static_cast<int>(l);
        s.pos = Clamp(s, s.pos);
        return prev;
    }
    case PBM_GETRANGE: {
        if (l) {
            auto* r = reinterpret_cast<PBRANGE*>(l);
            r->iLow = s.lo;
            r->iHigh = s.hi;
        }
        return w ? s.lo : s.hi;
    }
    case PBM_SETPOS:
        s.pos = Clamp(s, static_cast<int>(static_cast<intptr_t>(w)));
        break;
    case PBM_GETPOS:
        return s.pos;
    case PBM_DELTAPOS:
        s.pos = Clamp(s, s.pos + static_cast<int>(static_cast<intptr_t>(w)));
        break;
    case PBM_SETSTEP: {
        int prev = s.step;
        s.step = static_cast<int>(static_cast<intptr_t>(w));
        return prev;
    }
    case PBM_STEPIT: {
        int next = s.pos + s.step;
        if (next > s.hi)
            next = s.lo + (next - s.hi); // wraps round to the lower end
        else if (next < s.lo)
            next = s.hi - (s.lo - next);
        s.pos = Clamp(s, next);
        break;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
    if (s.pos != old)
        ::InvalidateRect(h, nullptr, FALSE);
    return old;
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kProgressClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short a, short b) {
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(b)));
}
void CProgressCtrl::SetRange32(int a, int b) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(a), b);
}
void CProgressCtrl::GetRange(int& a, int& b) const {
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    a = r.iLow;
    b = r.iHigh;
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(SendMessage(PBM_GETPOS));
}
int CProgressCtrl::SetPos(int n) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(n)));
}
int CProgressCtrl::OffsetPos(int n) {
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(n)));
}
int CProgressCtrl::SetStep(int n) {
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(n)));
}
int CProgressCtrl::StepIt() {
    return static_cast<int>(SendMessage(PBM_STEPIT));
}
