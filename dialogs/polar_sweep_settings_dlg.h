#pragma once
// CPolarSweepSettingsDlg (dialog 628, "Polar sweep settings"): the angles and step duration of a
// directivity measurement and its turntable ("Manual" or "Outline").
#include "platform/framework/dialog.h"

class CPolarSweepSettingsDlg : public CDialog {
public:
    explicit CPolarSweepSettingsDlg(CWnd* pParent = nullptr);

    double m_dDuration;    // 336, ms per step
    double m_dOffsetAngle; // 291, degrees
    double m_dStartAngle;  // 197
    double m_dStepSize;    // 620
    double m_dStopAngle;   // 204
    int m_nDevice;         // combo 734: 0 Manual, 1 Outline

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
