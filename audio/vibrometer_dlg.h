#pragma once
// CVibrometerDlg (dialog 1539, "Vibrometer"): the vibration quantity, the sensor's sensitivity with its
// units and the display units of the three quantities.
#include "platform/framework/dialog.h"

class CVibrometerDlg : public CDialog {
public:
    explicit CVibrometerDlg(CWnd* pParent = nullptr);

    double m_dSensitivity;       // 1754: -0.0001 .. 1000000
    int m_nQuantity;             // 1743..1745: 0 acceleration, 1 velocity, 2 displacement
    double m_dCalibrationFactor; // 1749: -0.0001 .. 1000000 (linear scale factor)
    int m_nSensitivityUnitA;     // 1748: m/s², g, cm/s², mm/s²
    int m_nSensitivityUnitVolt;  // 1747: mV, V
    int m_nUnitA;                // 1750: m/s², g, cm/s², mm/s²
    int m_nUnitS;                // 1752: m, cm, mm
    int m_nUnitV;                // 1751: m/s, cm/s, mm/s

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
