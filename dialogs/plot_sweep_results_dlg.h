#pragma once
// CPlotSweepResultsDlg (dialog 70, "Plot sweep results"): which THD-meter result a sweep plot shows,
// its x axis, the measured frequency or level as x, the display mode and a scale (offset and factor).
#include "dialogs/sweep_display_mode.h"
#include "platform/framework/dialog.h"

class CPlotSweepResultsDlg : public CDialog {
public:
    explicit CPlotSweepResultsDlg(CWnd* pParent = nullptr);

    int m_nResultType;       // combo 644: a THD-meter result kind; -1 none
    int m_nXAxis;            // combo 646: 0 dB, 1 Volt, 2 Watt
    int m_nUseMeasuredFreq;  // 588
    int m_nUseMeasuredLevel; // 592
    int m_nDisplayMode;      // combo 710: -1 default, 0 linear, 1 dB, 2 %
    double m_dScaleOffset;   // button 712
    double m_dScaleFactor;   // button 712
    CSweepDisplayMode m_displayModes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnScale();
    DECLARE_MESSAGE_MAP()
};
