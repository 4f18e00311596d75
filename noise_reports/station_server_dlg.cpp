/*
 * Lets the user edit the station settings in a modal dialog and writes them back to the settings
 * file. RunStationServerSettings loads the file, fills the dialog's members, and on OK copies them
 * back and saves. The two extra buttons work on the same settings object while the dialog is open,
 * so they store their part without waiting for OK.
 */
#include "noise_reports/station_server_dlg.h"

#include "common/folder_tree.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "noise_reports/station_dialog_templates.h"
#include "noise_reports/station_info_dlg.h"
#include "platform/framework/ddx.h"
#include "platform/framework/main_window.h"
#include "platform/system/message_box.h"

BEGIN_MESSAGE_MAP(CStationServerDlg, CDialog)
ON_BN_CLICKED(IDC_SRV_TEST_MAIL, OnTestMail)
ON_BN_CLICKED(IDC_SRV_STATION_INFO, OnStationInfo)
END_MESSAGE_MAP()

CStationServerDlg::CStationServerDlg(TA_Laerm_Server_settings* settings, CWnd* pParent)
    : CDialog(IDD_STATION_SERVER, pParent), m_pSettings(settings) {
    RegisterStationDialogTemplates();
}

// The load and save calls here all take their path from this function, so they work on one file.
CString CStationServerDlg::SettingsFile() {
    return GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG);
}

void CStationServerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SRV_STATION, m_stationName);
    DDX_Text(pDX, IDC_SRV_MAIL, m_mailAddress);
    DDX_Text(pDX, IDC_SRV_MAIL_INTERVAL, m_mailIntervalMin);
    DDX_Text(pDX, IDC_SRV_WEB_INTERVAL, m_webIntervalMin);
    DDX_Text(pDX, IDC_SRV_FTP_PATH, m_ftpPath);
    DDX_Text(pDX, IDC_SRV_FTP_SERVER, m_ftpServer);
    DDX_Text(pDX, IDC_SRV_FTP_USER, m_ftpUser);
    DDX_Text(pDX, IDC_SRV_FTP_PASSWORD, m_ftpPassword);
}

void CStationServerDlg::OnTestMail() {
    // UpdateData(TRUE) brings the typed values into the members and fails when a field does not
    // parse, such as letters in an interval.
    if (!UpdateData(TRUE) || !m_pSettings)
        return;
    // Reloading first means the save below changes just the address and the name; edited intervals
    // and FTP fields stay in the dialog until OK.
    m_pSettings->load(SettingsFile(), "");
    m_pSettings->m_alertEmail = m_mailAddress;
    m_pSettings->m_stationComment = m_stationName;
    if (m_pSettings->m_stationComment.IsEmpty()) {
        AfxMessageBox("Die Station hat keinen Namen");
        return;
    }
    m_pSettings->save(SettingsFile(), "");
    // PostMessage only queues the command, which is handled after this handler returns; the save
    // comes first so that the file is up to date by then.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, kStationInfoCommand, 0);
}

void CStationServerDlg::OnStationInfo() {
    if (!m_pSettings)
        return;
    CStationInfoDlg dlg(this);
    dlg.m_title = m_pSettings->m_commentTitle;
    dlg.m_description = m_pSettings->m_commentInfo;
    dlg.m_place = m_pSettings->m_commentLocation;
    dlg.m_operator = m_pSettings->m_commentOwner;
    dlg.m_licence = m_pSettings->m_commentLicense;
    dlg.m_microphone = m_pSettings->m_commentMicrophone;
    dlg.m_lastCalibration = m_pSettings->m_commentLastCalibration;
    if (dlg.DoModal() != IDOK)
        return;
    m_pSettings->m_commentTitle = dlg.m_title;
    m_pSettings->m_commentInfo = dlg.m_description;
    m_pSettings->m_commentLocation = dlg.m_place;
    m_pSettings->m_commentOwner = dlg.m_operator;
    m_pSettings->m_commentLicense = dlg.m_licence;
    m_pSettings->m_commentMicrophone = dlg.m_microphone;
    m_pSettings->m_commentLastCalibration = dlg.m_lastCalibration;
    // Stored at once: a later Cancel of the server dialog does not take these texts back.
    m_pSettings->saveComments(SettingsFile(), "");
}

INT_PTR RunStationServerSettings(TA_Laerm_Server_settings& settings, CWnd* parent) {
    const CString file = CStationServerDlg::SettingsFile();
    settings.load(file, "");
    CStationServerDlg dlg(&settings, parent);
    dlg.m_stationName = settings.m_stationComment;
    dlg.m_mailAddress = settings.m_alertEmail;
    // Dividing by 60.0 keeps fractions: 90 s shows as 1.5 min, and OK turns 1.5 back into 90.
    dlg.m_mailIntervalMin = settings.m_alertInterval / 60.0;
    dlg.m_webIntervalMin = settings.m_webserverInterval / 60.0;
    dlg.m_ftpPath = settings.m_ftpPath;
    dlg.m_ftpServer = settings.m_ftpUrl;
    dlg.m_ftpUser = settings.m_ftpUser;
    dlg.m_ftpPassword = settings.m_ftpPassword;
    const INT_PTR rc = dlg.DoModal();
    // Covers a dialog that could not be created as well as Cancel; the edited fields are then
    // dropped.
    if (rc != IDOK)
        return rc;
    settings.m_stationComment = dlg.m_stationName;
    settings.m_alertEmail = dlg.m_mailAddress;
    settings.m_alertInterval = dlg.m_mailIntervalMin * 60.0;
    settings.m_webserverInterval = dlg.m_webIntervalMin * 60.0;
    settings.m_ftpPath = dlg.m_ftpPath;
    settings.m_ftpUrl = dlg.m_ftpServer;
    settings.m_ftpUser = dlg.m_ftpUser;
    settings.m_ftpPassword = dlg.m_ftpPassword;
    settings.save(file, "");
    return rc;
}
