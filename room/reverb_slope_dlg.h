#pragma once
// CReverbSlopeDlg (dialog 79): the decay range, target level, regression points, time window and
// frequency range of the view's reverberation evaluation. OK refuses a lowest frequency not below the
// highest and a start level not above the stop level (both said, one after the other).
#include "platform/framework/dialog.h"

class CReverbSlopeDlg : public CDialog {
public:
    explicit CReverbSlopeDlg(CWnd* pParent = nullptr);

    int m_nRegressionPoints = 0;
    double m_dStartLevel = 0.0;
    double m_dStopLevel = 0.0;
    double m_dTargetLevel = 0.0;
    double m_dTimeWindow = 0.0; // ms
    double m_dHighestFrequency = 0.0;
    double m_dLowestFrequency = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
