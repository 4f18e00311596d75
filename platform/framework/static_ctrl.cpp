#include "platform/framework/static_ctrl.h"

#include "platform/framework/control_classes.h"

using namespace qvx_controls;

IMPLEMENT_DYNAMIC(CStatic, CWnd)

LRESULT StaticProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        if (Style(h) & SS_NOTIFY)
            NotifyParent(h, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (Style(h) & SS_NOTIFY)
            NotifyParent(h, STN_DBLCLK);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = ::DefWindowProc(h, msg, w, l);
        ::InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(kStaticClass, lpszText, dwStyle, rect, pParentWnd, nID);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
