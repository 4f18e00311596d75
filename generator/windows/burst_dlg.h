#pragma once
// CBurstDlg (dialog 525): burst on and off times with their units, levels, switches and input offset.
#include "platform/framework/dialog.h"

class CBurstDlg : public CDialog {
public:
    explicit CBurstDlg(CWnd* pParent = nullptr);

    double m_offTime = 1.0;
    double m_onTime = 1.0;
    int m_enable = 0;
    int m_startZeroPhase = 1;
    double m_offLevel = 0.0;
    double m_onLevel = 1.0;
    int m_offUnit = 2; // entry of "samples", "ms", "s", "min", "hours", "days"
    int m_onUnit = 2;
    int m_AMenable = 1;
    double m_inputOffset = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
