#pragma once
// CLevelMonitorDlg (dialog 69): edits the level monitor's set-up: averaging time and number of
// measurements (with duration presets), band range, weighting, recorder, spectrum storage and long-term
// measurement, and loads or saves the record's settings file.
#include "platform/framework/dialog.h"
#include "settings/level_monitor_settings.h"

class CLevelMonitorDlg : public CDialog {
public:
    // The preset durations in seconds, in the order of the preset buttons.
    static const double kPresetSeconds[10];
    // The application's command that stores the standard measuring range, run after "Save".
    static constexpr UINT kSaveRangeCommand = 33152;

    explicit CLevelMonitorDlg(CWnd* pParent = nullptr);

    // Preset k (0..9): the number of measurements for its duration, or for the present total plus its
    // duration when k was the last preset pressed. With an averaging time of 0 or less the number
    // stays as it is.
    static int PresetSampleCount(int k, int lastPreset, int samples, double averageTime);

    CLevelMonitor_settings m_settings;
    int m_bHide = 0;
    int m_nLastPreset = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    void OnPreset(int k);
    void OnSetDuration();
    void OnSetLongterm();
    void OnSetRecorder();
    void OnLoad();
    void OnSave();
    void ShowTimes();
    DECLARE_MESSAGE_MAP()

private:
    int m_nWeightRadio = 0;
    BOOL m_bTimer = FALSE;
};
