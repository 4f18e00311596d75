#pragma once
// CAudioFileReportSettingsDlg (dialog 1482, "Config"): the settings of the audio-file analyses. The
// caller fills m_settings before the dialog and reads it back after OK.
#include "file_evaluation/settings/audio_file_report_settings.h"
#include "platform/framework/dialog.h"

class CAudioFileReportSettingsDlg : public CDialog {
public:
    explicit CAudioFileReportSettingsDlg(CWnd* pParent = nullptr);

    // The settings dialog on the application's record: copied in, and back on OK. IDOK or IDCANCEL;
    // IDCANCEL without an application record.
    static INT_PTR EditApplicationSettings(CWnd* pParent);

    CAudioFileReport_settings m_settings;

protected:
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // 1667 the FFT settings, 1668 the spectrogram's block settings, 1669 the whole spectrogram settings.
    void OnFFTSetup();
    void OnSpectrogramFFT();
    void OnAdvanced();
    DECLARE_MESSAGE_MAP()
};
