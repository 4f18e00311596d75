#pragma once
// CFrequencyModulationDlg (dialog 28): frequency modulation shift and switch.
#include "platform/framework/dialog.h"

class CFrequencyModulationDlg : public CDialog {
public:
    explicit CFrequencyModulationDlg(CWnd* pParent = nullptr);
    double m_shift = 1000.0;
    int m_enable = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
