#include "generator/windows/link_volume_dlg.h"

#include <cmath>

#include "generator/windows/generator_window_ids.h"
#include "generator/windows/tool_window_message.h"
#include "platform/framework/client_dc.h"
#include "platform/system/message_box.h"

BEGIN_MESSAGE_MAP(CLinkVolumeDlg, CLargeSliderDlg)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CLinkVolumeDlg::CLinkVolumeDlg(CWnd* pParent) : CLargeSliderDlg(IDD_LINK_VOLUME, pParent) {
    m_logOffered = 0;
    m_min = -85.0;
    m_max = 35.0;
    m_value = 0.0;
    m_unit = "dB";
}

BOOL CLinkVolumeDlg::OnInitDialog() {
    m_redPen.CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    return CLargeSliderDlg::OnInitDialog();
}

CString CLinkVolumeDlg::title(double v) const {
    CString t;
    t.Format("Volume %.2fdB", v);
    return t;
}

void CLinkVolumeDlg::notifyOwner(double v) {
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WM_LINK_VOLUME_DB, ToolValueParam(v, kToolWindowDivisor), kToolWindowDivisor);
}

void CLinkVolumeDlg::OnLButtonDown(UINT, CPoint point) {
    const double span = m_trackRight - m_trackLeft;
    if (span <= 0.0)
        return;
    const double v = std::trunc(m_min + (point.x - m_trackLeft) / span * (m_max - m_min));
    SetValue(v); // no message: the view reads the value when the dialog ends
}

void CLinkVolumeDlg::OnMouseMove(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (m_mouse.x >= 0) {
        CRect old(m_mouse.x - 3, client.top, m_mouse.x + 3, client.bottom);
        InvalidateRect(&old, FALSE);
    }
    m_mouse = point;
    CRect now(point.x - 3, client.top, point.x + 3, client.bottom);
    InvalidateRect(&now, FALSE);
}

void CLinkVolumeDlg::OnSize(UINT nType, int cx, int cy) {
    CLargeSliderDlg::OnSize(nType, cx, cy);
    m_mouse = CPoint(-1, -1);
}

void CLinkVolumeDlg::OnPaint() {
    CPaintDC dc(this);
    paintScale(dc);
    if (m_mouse.x >= 0) {
        CRect client;
        GetClientRect(&client);
        CPen* old = dc.SelectObject(&m_redPen);
        dc.MoveTo(m_mouse.x, client.top);
        dc.LineTo(m_mouse.x, client.bottom);
        dc.SelectObject(old);
    }
    SetValue(m_value);
}

// Modal: closing ends the run.
void CLinkVolumeDlg::OnClose() {
    EndDialog(IDCANCEL);
}
