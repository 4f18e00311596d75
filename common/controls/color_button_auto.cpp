#include "common/controls/color_button_auto.h"

#include "platform/graphics/dc.h"

IMPLEMENT_DYNAMIC(CColorButtonAuto, CButton)

BEGIN_MESSAGE_MAP(CColorButtonAuto, CButton)
END_MESSAGE_MAP()

CColorButtonAuto::CColorButtonAuto() : m_color(::GetSysColor(COLOR_WINDOW)) {
    m_brush.CreateSolidBrush(m_color);
}

CColorButtonAuto::~CColorButtonAuto() = default;

HBRUSH CColorButtonAuto::CtlColor(CDC* pDC, UINT) {
    if (pDC)
        pDC->SetTextColor(m_color);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

// The parent hands its control-colour requests back to the control (reflection).
BOOL CColorButtonAuto::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        HBRUSH brush = CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - WM_CTLCOLORMSGBOX);
        if (pResult)
            *pResult = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, pResult);
}
