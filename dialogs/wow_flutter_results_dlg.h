#pragma once
// CWowFlutterResultsDlg (dialog 519, modeless): the results of the wow-and-flutter meter. Deviations
// are ratios to the centre frequency; a negative RMS deviation means there is none.
#include "platform/framework/dialog.h"

class CWowFlutterResultsDlg : public CDialog {
public:
    explicit CWowFlutterResultsDlg(CWnd* pParent = nullptr);

    // Writes the members into the result fields.
    void UpdateTexts();

    double m_dPeakDeviation;
    double m_dRmsDeviation;
    double m_dCentreFrequency; // Hz
    double m_dMeanDeviation;
    double m_dBandwidth; // Hz
    int m_nWeighting;
    HICON m_hIcon; // icon 11

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg HICON OnQueryDragIcon();
    DECLARE_MESSAGE_MAP()
};
