#pragma once
// CElectricalCalibrationDlg (dialog 113, "Electrical calibration"): the calibration factor of one input
// or generator channel from a voltmeter reading (RMS, zero-peak or peak-to-peak). The readings carry the
// channel's present factor, so Set makes the shown value equal the typed voltage.
#include "dialogs/channel_reading.h"
#include "platform/framework/dialog.h"

class CChannelReadingSource;

class CElectricalCalibrationDlg : public CDialog {
public:
    explicit CElectricalCalibrationDlg(CWnd* pParent = nullptr);

    CChannelReading m_Reading;
    double m_dVoltage = 1.0; // 333, V
    int m_nVoltageType = 0;  // 0 RMS, 1 zero-peak, 2 peak-peak
    CChannelReadingSource* m_pView = nullptr;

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
    bool Set();
    void Reset();
    BOOL m_bTimer = FALSE;
};
