#pragma once
// CHistogramSettingsDlg (dialog 96, "Histogram Settings"): auto scale, capture time (shown as hours,
// minutes and seconds, kept in seconds), points, RMS threshold and time window of the histogram.
#include "platform/framework/dialog.h"

class CHistogramSettingsDlg : public CDialog {
public:
    explicit CHistogramSettingsDlg(CWnd* pParent = nullptr);

    double m_dAutoScale;    // 598: 0..1
    double m_dCaptureTime;  // s
    int m_nPoints;          // 215: 128..65536
    double m_dRmsThreshold; // 342: 0..1
    double m_dTimeWindowMs; // 220: 0..9999999

    int m_nHours;      // 352: 0..999999
    int m_nMinutes;    // 357: 0..99999
    double m_dSeconds; // 360: 0..999999

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
