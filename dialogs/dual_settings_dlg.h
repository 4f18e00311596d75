#pragma once
// CDualSettingsDlg (dialog 24, "Dual Settings"): the two-channel processing of the input in the time
// and the frequency domain, its scaling and its post processing. A radio member of -1 selects nothing.
#include "platform/framework/dialog.h"

class CDualSettingsDlg : public CDialog {
public:
    explicit CDualSettingsDlg(CWnd* pParent = nullptr);

    int m_bExchangeRL;     // 319
    int m_nTimeOp;         // group 322: 0 none, 1 R+L, 2 R-L, 3 R*L, 4 R/L
    int m_nFreqOp;         // group 325: 0 none, 1 R+L, 2 R-L, 3 R*L, 4 R/L, 5 L/R, 6 correlometer, 7 SQRT
    double m_dFactorR;     // 330
    double m_dFactorL;     // 331
    int m_bLinearScaling;  // 329
    int m_nPostProcessing; // group 581: 0 none, 1 integrate, 2 differentiate

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
