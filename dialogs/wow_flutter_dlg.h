#pragma once
// CWowFlutterDlg (dialog 63, titled with the name of the wow-and-flutter meter): input bandwidth,
// filter order, centre frequency, weighting, the three integration times and the plot of the absolute
// frequency.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CWowFlutterDlg : public CDialog {
public:
    explicit CWowFlutterDlg(CWnd* pParent = nullptr);

    int m_nBandwidthCount;
    const double* m_pBandwidths; // Hz, not owned
    int m_nBandwidthIndex;       // combo 484
    CString m_strFilterOrder;    // combo 486
    int m_nActive;               // 490
    double m_dCentreFrequency;   // 489, Hz, 0 .. 1000000
    int m_nWeighting;            // 488, IEC 60386
    double m_dMeanTime;          // 520, s, 0 .. 1000
    double m_dPeakTime;          // 348, s, 0 .. 1000
    double m_dRmsTime;           // 338, s, 0 .. 1000
    int m_nPlotAbsolute;         // 492

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
