#pragma once
// CPhaseOptionsDlg (dialog 1516): phase unwrapping of the FFT set-up and the frequency it starts at.
#include "platform/framework/dialog.h"

class CPhaseOptionsDlg : public CDialog {
public:
    explicit CPhaseOptionsDlg(CWnd* pParent = nullptr);

    int m_bUnwrap;           // 1650
    double m_dUnwrapStartHz; // 1651, 0.1 .. 100000

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
