#pragma once
// CLevelCalibrationDlg (dialog 115, "Level Calibration"): calibrates one output channel of the generator
// matrix and one input channel of a view against externally measured RMS values, sets generator 1's
// frequency and mute switch, and saves or loads both channel matrices ("calibration.ini" in the Config
// folder). Its buttons change the view, the engine and the generator matrix at once; Cancel undoes
// nothing.
#include "dialogs/channel_reading.h"
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CChannelReadingSource;
class CSynth;

class CLevelCalibrationDlg : public CDialog {
public:
    explicit CLevelCalibrationDlg(CWnd* pParent = nullptr);

    // The file of both channel matrices.
    static CString CalibrationFilePath();

    CChannelReading m_Output; // source 2; its entered value is the external output RMS
    CChannelReading m_Input;  // source 0; its entered value is the external input RMS
    int m_nOutputUnit = 0;    // 0 "mV", 1 "V"
    int m_nInputUnit = 0;
    int m_nGenerator = 0; // generator 1
    CChannelReadingSource* m_pView = nullptr;
    double m_dFrequency = 1000.0;
    int m_bMute = 0;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Enter: a changed frequency goes to the generator; the dialog stays open.
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ReadFields();
    void Refresh();
    void OnOutputSet();
    void OnOutputReset();
    void OnInputSet();
    void OnInputReset();
    void OnMute();
    void OnSave();
    void OnLoad();
    CSynth* Generator() const;
    // The uncalibrated nominal output level of a channel in V (0 outside 0..63 or without generator).
    double RawOutputLevel(int channel) const;
    BOOL m_bTimer = FALSE;
};
