#pragma once
// CSelectMeasurementDlg (dialog 1495): which stored measurements a statistics over a measurement series
// averages: 0 reverberation and room acoustics, 1 level measurements (-1 none).
#include "platform/framework/dialog.h"

class CSelectMeasurementDlg : public CDialog {
public:
    explicit CSelectMeasurementDlg(CWnd* pParent = nullptr);
    ~CSelectMeasurementDlg() override;

    int m_nMeasurementType; // radio group from 134
    // 0 disables the reverberation choice (no reverberation statistics in this program).
    int m_bReverbChoice = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
