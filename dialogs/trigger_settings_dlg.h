#pragma once
// CTriggerSettingsDlg (dialog 25, "Trigger Settings"): mode, slope, threshold, channel, one shot or
// continuous, below threshold and delay of the input trigger.
#include "platform/framework/dialog.h"

class CTriggerSettingsDlg : public CDialog {
public:
    explicit CTriggerSettingsDlg(CWnd* pParent = nullptr);

    int m_nMode;           // 463: 0 off, 1 level, 2 slope, 3 RMS
    int m_bNegativeSlope;  // 332
    double m_dThreshold;   // 333
    int m_bScopeOnly;      // 461
    int m_nChannel;        // 462: 0..63
    int m_nOneShot;        // radio 134 one shot (0), 139 continuous (1)
    int m_bBelowThreshold; // 341
    double m_dDelayMs;     // 350; negative: before the event

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
