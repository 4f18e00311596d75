#pragma once
// CAmplitudeModulationDlg (dialog 642): amplitude modulation switch, carrier and modulation index.
#include "platform/framework/dialog.h"

class CAmplitudeModulationDlg : public CDialog {
public:
    explicit CAmplitudeModulationDlg(CWnd* pParent = nullptr);
    int m_enable = 0;
    double m_carrierFrequency = 1000.0;
    double m_modulationIndex = 1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
