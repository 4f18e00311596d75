#pragma once
// CSoundLevelCalibrationDlg (dialog 784, "Sound Level Calibration"): the calibration factor of one input
// channel from an acoustic calibrator of known level. The view's readings carry the channel's present
// factor, so the factor found is the one that makes the view show the reference exactly.
#include "platform/framework/dialog.h"

class CChannelReadingSource;

class CSoundLevelCalibrationDlg : public CDialog {
public:
    explicit CSoundLevelCalibrationDlg(CWnd* pParent = nullptr);

    int m_nChannel = 0;
    CChannelReadingSource* m_pView = nullptr;
    double m_dFactor = 1.0; // linear
    double m_dInitialFactor = 1.0;
    double m_dReading = 0.0;    // the view's RMS of the channel
    double m_dReference = 94.0; // 333, dB

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    // false when the typed reference is no number.
    bool Set();
    BOOL m_bTimer = FALSE;
};
