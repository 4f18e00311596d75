/*
 * A timer started with the dialog shows the seconds left on each tick, then takes one period off
 * them.
 */
#include "view/countdown_wnd.h"

#include "common/no_timer_message.h"

BEGIN_MESSAGE_MAP(CCountdownWnd, CParamView)
ON_WM_TIMER()
END_MESSAGE_MAP()

CCountdownWnd::CCountdownWnd(CWnd* pParent) : CParamView(IDD_PARAM_VIEW_BIG, pParent) {
    m_title = "Countdown";
    m_colorFont = 255;
}

BOOL CCountdownWnd::OnInitDialog() {
    CParamView::OnInitDialog();
    if (SetTimer(1, static_cast<UINT>(m_nPeriodMs), nullptr) == 0) {
        ShowNoTimerMessage(nullptr);
        return FALSE;
    }
    m_bTimer = TRUE;
    return TRUE;
}

void CCountdownWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 1 && m_dSecondsLeft >= 0.0) {
        m_text.Format("%.0fs", m_dSecondsLeft);
        Invalidate();
        m_dSecondsLeft -= m_nPeriodMs / 1000.0;
        // With 0.25 s left and 100 ms periods, the third tick leaves -0.05 and hides the window;
        // the timer itself runs on.
        if (!(m_dSecondsLeft > 0.0))
            ShowWindow(SW_HIDE);
    }
    CParamView::OnTimer(nIDEvent);
}
