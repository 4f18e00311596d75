#pragma once
// CDelayDlg (dialog 793, "Delay"): the delay of one input channel in samples and its switch.
#include "platform/framework/dialog.h"

class CDelayDlg : public CDialog {
public:
    explicit CDelayDlg(CWnd* pParent = nullptr);

    int m_nDelay;   // 510: samples, 0 .. 1000000
    int m_nChannel; // 345: 1-based, 1 .. 64
    int m_bEnabled; // 434

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
