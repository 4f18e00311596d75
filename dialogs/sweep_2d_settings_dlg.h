#pragma once
// CSweep2DSettingsDlg (dialog 536, "Frequency/Level 2D sweep settings"): a sweep over frequency and level
// together.
#include "platform/framework/dialog.h"

class CSweep2DSettingsDlg : public CDialog {
public:
    explicit CSweep2DSettingsDlg(CWnd* pParent = nullptr);

    double m_dDuration;       // 572, ms per step, 0 .. 10000
    double m_dStartFrequency; // 568, Hz, 0 .. 1000000
    double m_dStartLevel;     // 340, dB, -300 .. 300
    double m_dFrequencySteps; // 571, 0 .. 100
    double m_dLevelSteps;     // 394, 0 .. 100
    double m_dStopFrequency;  // 570, Hz, 0 .. 1000000
    double m_dStopLevel;      // 389, dB, -300 .. 300
    int m_nLogSteps;          // 574

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
