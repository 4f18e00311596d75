#pragma once
// CQuickCalibrationDlg (dialog 97, "Calibration"): the reference level of the quick calibration and the
// switches that store the calibration or switch it off.
#include "platform/framework/dialog.h"

class CQuickCalibrationDlg : public CDialog {
public:
    explicit CQuickCalibrationDlg(CWnd* pParent = nullptr);

    double m_dReferenceLevel = 0.0; // 599, dB
    int m_bSave = 0;                // 1525
    int m_bDisable = 0;             // 1526

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
