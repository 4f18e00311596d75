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
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
