#pragma once
// CDemodulatorDlg (dialog 635, "Demodulator"): input bandwidth (from the caller's table), AM or FM,
// filter order, centre frequency and activation of the demodulator.
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CDemodulatorDlg : public CDialog {
public:
    explicit CDemodulatorDlg(CWnd* pParent = nullptr);

    int m_nBandwidthCount;       // entries of the table
    const double* m_pBandwidths; // Hz, not owned
    int m_nBandwidthIndex;       // combo 484
    int m_nModulation;           // 744 AM (0), 745 FM (1); -1 none
    CString m_strFilterOrder;    // combo 486
    int m_nActive;               // 490
    double m_dCentreFrequency;   // 489, Hz, 0 .. 1000000

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
