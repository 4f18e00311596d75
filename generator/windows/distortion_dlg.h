#pragma once
// CDistortionDlg (dialog 532): the soft clipper's switch and drive (0..100); every change is posted to
// the generator window at once (message 0x432, wparam the switch, lparam the position).
#include "platform/framework/dialog.h"

class CScrollBar;

class CDistortionDlg : public CDialog {
public:
    explicit CDistortionDlg(CWnd* pParent = nullptr);

    int m_enable = 0;
    int m_drive = 0;
    CWnd* m_pNotify = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnEnable();
    DECLARE_MESSAGE_MAP()

private:
    void notify();
};
