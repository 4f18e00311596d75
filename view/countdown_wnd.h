#pragma once
// CCountdownWnd: the read-out of the seconds left before something starts (the delayed start of a
// long-term measurement). The owner sets the time left and shows the window; every period the window
// shows the whole seconds left and hides itself when the time has run out.
#include "view/param_view.h"

class CCountdownWnd : public CParamView {
public:
    explicit CCountdownWnd(CWnd* pParent = nullptr);

    double m_dSecondsLeft = 0.0;
    int m_nPeriodMs = 100;
    BOOL HasTimer() const { return m_bTimer; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bTimer = FALSE;
};
