#pragma once
// CImpedanceDlg (dialog 31, "Impedance"): the measurement resistor of the impedance measurement.
#include "platform/framework/dialog.h"

class CImpedanceDlg : public CDialog {
public:
    explicit CImpedanceDlg(CWnd* pParent = nullptr);

    float m_fResistor; // 346, Ohm: 0.1..100000

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
