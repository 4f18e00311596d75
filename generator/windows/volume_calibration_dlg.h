#pragma once
// CVolumeCalibrationDlg (dialog 76): volume, calibration and balance in dB, and the slider limits.
#include "platform/framework/dialog.h"

class CVolumeCalibrationDlg : public CDialog {
public:
    explicit CVolumeCalibrationDlg(CWnd* pParent = nullptr);
    double m_volumeDB = 0.0;
    double m_calibration = 0.0;
    double m_balanceDB = 0.0;
    double m_balanceMin = -50.5;
    double m_balanceMax = 50.5;
    double m_volumeMin = -100.0;
    double m_volumeMax = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
