#pragma once
// CFrequencySweepSettingsDlg (dialog 45, "Frequency sweep settings"): start and stop frequency, steps,
// duration per step, logarithmic steps and the output level in dB, V or W.
#include "platform/framework/dialog.h"

class CFrequencySweepSettingsDlg : public CDialog {
public:
    explicit CFrequencySweepSettingsDlg(CWnd* pParent = nullptr);

    float m_fStartFrequency; // 333, Hz
    float m_fStopFrequency;  // 379, Hz
    int m_nSteps;            // 382, 1 .. 1000
    int m_nDuration;         // 385, ms per step, 10 .. 20000
    int m_nLogSteps;         // 574
    double m_dLevelDb;       // 676, -150 .. 0
    double m_dLevelV;        // 226
    double m_dLevelW;        // 230
    int m_nLevelUnit;        // 678 dB, 139 V, 143 W; -1 none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
