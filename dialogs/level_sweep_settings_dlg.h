#pragma once
// CLevelSweepSettingsDlg (dialog 46, "Level sweep settings"): start and stop level in dB, V or W, steps,
// duration per step and the frequency of the sweep.
#include "platform/framework/dialog.h"

class CLevelSweepSettingsDlg : public CDialog {
public:
    explicit CLevelSweepSettingsDlg(CWnd* pParent = nullptr);

    double m_dStartLevel;   // 679, dB
    double m_dStopLevel;    // 680, dB
    double m_dStartVoltage; // 343, V
    double m_dStopVoltage;  // 390, V
    double m_dStartPower;   // 353, W
    double m_dStopPower;    // 395, W
    int m_nSteps;           // 382, 1 .. 1000
    int m_nDuration;        // 385, ms per step, 10 .. 20000
    double m_dFrequency;    // 489, Hz, 0 .. 1000000
    int m_nRangeUnit;       // 684 dB, 685 Volt, 686 Watt; -1 none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
