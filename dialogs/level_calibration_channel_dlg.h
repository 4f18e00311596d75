#pragma once
// CLevelCalibrationChannelDlg (dialog 112, "Level calibration channel #n"): chooses how one channel is
// calibrated, with an acoustic calibrator (dialog 784) or a voltmeter (dialog 113), and keeps the
// factor the chosen dialog found.
#include "platform/framework/dialog.h"

class CChannelReadingSource;

class CLevelCalibrationChannelDlg : public CDialog {
public:
    explicit CLevelCalibrationChannelDlg(CWnd* pParent = nullptr);

    CChannelReadingSource* m_pView = nullptr;
    int m_nChannel = 0;
    double m_dFactor = 1.0; // linear, 10^(scale dB / 20) of the channel
    int m_nSource = 0;      // handed to the electrical calibration

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFactor();
    void OnSoundLevel();
    void OnElectrical();
    BOOL m_bTimer = FALSE;
};
