#pragma once
// CVibroCalibrationDlg (dialog 31669, "Calibration Vibro"): the reference acceleration of a vibration
// calibration with its unit, and the switches that disable or store the calibration.
#include "platform/framework/dialog.h"

class CVibroCalibrationDlg : public CDialog {
public:
    explicit CVibroCalibrationDlg(CWnd* pParent = nullptr);

    double m_dReferenceLevel; // 599: 0.00001 .. 1000000
    int m_nUnit;              // 1748: m/s², g, cm/s², mm/s²
    int m_bDisable;           // 1526
    int m_bSave;              // 1525

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
