#pragma once
// CRecorderDlg (dialog 1480, "Recorder"): the recording settings of the level monitor.
#include "platform/framework/dialog.h"

class CRecorderDlg : public CDialog {
public:
    explicit CRecorderDlg(CWnd* pParent = nullptr);

    CString m_strResolution = "16";  // combo 213: "8", "16", "24", "32" bits
    int m_bConvertToMp3 = 0;         // 377 (hidden)
    double m_dFileLength = 0.0;      // 512, minutes, 0.001 .. 2000
    int m_bDecimate4 = 0;            // 378
    int m_bTrigger = 0;              // 379
    double m_dTriggerLevel = -100.0; // 513, dB (LAFMAX), -100 .. 200

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
