#pragma once
// CPulseWidthDlg (dialog 523): the pulse width in percent.
#include "platform/framework/dialog.h"

class CPulseWidthDlg : public CDialog {
public:
    explicit CPulseWidthDlg(CWnd* pParent = nullptr);
    double m_pulseWidth = 50.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
