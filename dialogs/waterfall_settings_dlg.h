#pragma once
// CWaterfallSettingsDlg (dialog 450, "Waterfall settings"): ranges and log axes of the 3-D waterfall,
// its time span (a negative stop time is the full span), direction and normalisation.
#include "platform/framework/dialog.h"

class CWaterfallSettingsDlg : public CDialog {
public:
    explicit CWaterfallSettingsDlg(CWnd* pParent = nullptr);

    int m_nXLog;      // 152
    float m_fYMax;    // 169
    float m_fYMin;    // 165
    float m_fXMax;    // 185, Hz
    float m_fXMin;    // 179, Hz
    double m_dStart;  // 197, s, 0 .. 100
    double m_dStop;   // 204, s, -1 .. 100; -1.0 after OK with the full span
    int m_nYLog;      // 164
    int m_nFullSpan;  // 694
    int m_nInvert;    // 695
    int m_nNormalise; // 166 "max ->1.0"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
