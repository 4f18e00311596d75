#pragma once
// CStepSizeDlg (dialog 108): the frequency slider's step, automatic (0) or fixed (1).
#include "platform/framework/dialog.h"

class CStepSizeDlg : public CDialog {
public:
    explicit CStepSizeDlg(CWnd* pParent = nullptr);
    double m_stepSize = 10.0;
    int m_fixedStep = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
