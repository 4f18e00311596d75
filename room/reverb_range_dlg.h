#pragma once
// CReverbRangeDlg (dialog 1489): the frequency range (third-octave lists from 30 Hz), the time window
// and the DIN 18041 display of the view's reverberation evaluation.
#include "platform/framework/dialog.h"

class CReverbRangeDlg : public CDialog {
public:
    explicit CReverbRangeDlg(CWnd* pParent = nullptr);

    double m_dTimeWindow = 0.0; // ms
    double m_dHighestFrequency = 0.0;
    double m_dLowestFrequency = 0.0;
    int m_bShowDIN18041 = 0;
    double m_dUpperListBound = 20000.0;
    double m_dLowerListBound = 30.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
