/*
 * Edits the settings of the audio file report in a modal dialog. The dialog works on its own copy,
 * m_settings, which the controls and the sub-dialogs change; the caller takes the copy back only
 * after IDOK. OnOK() lets the dialog close only when every field and both ranges are valid.
 */
#include "file_evaluation/audio_file_report_settings_dlg.h"

#include "dialogs/fft_setup_dlg.h"
#include "dialogs/spectrogram_settings_dlg.h"

#include "file_evaluation/file_evaluation_dialog_templates.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

CAudioFileReportSettingsDlg::CAudioFileReportSettingsDlg(CWnd* pParent)
    : CDialog(IDD_AUDIO_FILE_REPORT_SETTINGS, pParent) {
    // Registered here so that the template is known by the time DoModal() creates the window.
    RegisterFileEvaluationDialogTemplates();
}

INT_PTR CAudioFileReportSettingsDlg::EditApplicationSettings(CWnd* pParent) {
    CAudioFileReport_settings* app = GetAppAudioFileReportSettings();
    // Without application settings no dialog appears and the caller sees a cancel.
    if (!app)
        return IDCANCEL;
    CAudioFileReportSettingsDlg dlg(pParent);
    dlg.m_settings = *app;
    const INT_PTR answer = dlg.DoModal();
    if (answer == IDOK)
        *app = dlg.m_settings;
    return answer;
}

BEGIN_MESSAGE_MAP(CAudioFileReportSettingsDlg, CDialog)
ON_BN_CLICKED(IDC_AFR_FFT_SETUP, OnFFTSetup)
ON_BN_CLICKED(IDC_AFR_SPECTROGRAM_FFT, OnSpectrogramFFT)
ON_BN_CLICKED(IDC_AFR_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

void CAudioFileReportSettingsDlg::OnFFTSetup() {
    CFFTSetupDlg dlg(this);
    dlg.m_settings = m_settings.m_fftSettings;
    // Goes into this dialog's copy only, so cancelling the outer dialog still discards it.
    if (dlg.DoModal() == IDOK)
        m_settings.m_fftSettings = dlg.m_settings;
}

void CAudioFileReportSettingsDlg::OnSpectrogramFFT() {
    CFFTSetupDlg dlg(this);
    dlg.m_settings = m_settings.m_spectrogramSettings.m_Block;
    if (dlg.DoModal() == IDOK)
        m_settings.m_spectrogramSettings.m_Block = dlg.m_settings;
}

void CAudioFileReportSettingsDlg::OnAdvanced() {
    CSpectrogramSettingsDlg dlg(this);
    // This copy includes m_Block, so FFT values set through OnSpectrogramFFT() are carried along.
    dlg.m_Settings = m_settings.m_spectrogramSettings;
    if (dlg.DoModal() == IDOK)
        m_settings.m_spectrogramSettings = dlg.m_Settings;
}

// Runs in both directions, filling the controls and reading them back. Each range check directly
// follows the exchange of its field, because a failed check returns the focus to the control
// exchanged last.
void CAudioFileReportSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CAudioFileReport_settings& s = m_settings;
    DDX_Text(pDX, IDC_AFR_FREQ_MIN, s.m_frequencyMin);
    DDV_MinMaxDouble(pDX, s.m_frequencyMin, 0.0001, 1e9);
    DDX_Text(pDX, IDC_AFR_LEVEL_MAX, s.m_levelMax);
    DDV_MinMaxDouble(pDX, s.m_levelMax, -200.0, 200.0);
    DDX_Text(pDX, IDC_AFR_LEVEL_MIN, s.m_levelMin);
    DDV_MinMaxDouble(pDX, s.m_levelMin, -200.0, 200.0);
    DDX_Text(pDX, IDC_AFR_OFFSET, s.m_levelOffset);
    DDV_MinMaxDouble(pDX, s.m_levelOffset, -200.0, 200.0);
    DDX_Text(pDX, IDC_AFR_MAX_POINTS, s.m_maxDataPoints);
    DDV_MinMaxInt(pDX, s.m_maxDataPoints, 1, 1000000);
    DDX_Check(pDX, IDC_AFR_AUTOSCALE, s.m_autoLevelRange);
    DDX_Check(pDX, IDC_AFR_OFFSET_ON, s.m_levelOffsetOn);
    DDX_Text(pDX, IDC_AFR_FREQ_MAX, s.m_frequencyMax);
    DDV_MinMaxDouble(pDX, s.m_frequencyMax, 0.0001, 1e9);
    DDX_Check(pDX, IDC_AFR_CREATE_SPL, s.m_createStatisticsFile);
    DDX_Check(pDX, IDC_AFR_ABSOLUTE_TIME, s.m_absoluteTime);
    DDX_Check(pDX, IDC_AFR_INTERVAL_ON, s.m_integrationOn);
    DDX_Text(pDX, IDC_AFR_INTERVAL, s.m_integrationInterval);
    // From half a millisecond to 604800 s, which is 7 days.
    DDV_MinMaxDouble(pDX, s.m_integrationInterval, 0.0005, 604800.0);
    DDX_Check(pDX, IDC_AFR_LOG_AXIS, s.m_logFrequency);
}

void CAudioFileReportSettingsDlg::OnOK() {
    // False when a field cannot be read or is out of range; the dialog then stays open.
    if (!UpdateData(TRUE))
        return;
    // Equal limits are refused too, as the range would be empty.
    if (!(m_settings.m_frequencyMax > m_settings.m_frequencyMin)) {
        AfxMessageBox("Die maximale Frequenz muss grösser als die minimale Frequenz sein");
        return;
    }
    if (!(m_settings.m_levelMax > m_settings.m_levelMin)) {
        AfxMessageBox("Der maximale Pegel muss grösser als der minimale Pegel sein");
        return;
    }
    // The fields were already read above, so the dialog is ended directly.
    EndDialog(IDOK);
}
