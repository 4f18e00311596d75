#pragma once
// CStationServerDlg (dialog 1493, "Server settings"): the station's name, the alert mail address, the
// mail and web-page intervals (shown in minutes, stored in seconds) and the FTP account of the station
// settings the application holds. "Test EMail" stores name and address and has the signal-statistics
// window mail its information page (command 1047 to the main window); "Station" edits the station texts.
#include "platform/framework/dialog.h"

class TA_Laerm_Server_settings;

class CStationServerDlg : public CDialog {
public:
    static constexpr UINT kStationInfoCommand = 1047;

    // settings: the application's station settings, stored in the station settings file.
    CStationServerDlg(TA_Laerm_Server_settings* settings, CWnd* pParent = nullptr);

    CString m_stationName;
    CString m_mailAddress;
    double m_mailIntervalMin = 0.0;
    double m_webIntervalMin = 0.0;
    CString m_ftpPath;
    CString m_ftpServer;
    CString m_ftpUser;
    CString m_ftpPassword;

    // The station settings file ("TA_Laerm.cfg" of the configuration folder).
    static CString SettingsFile();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnTestMail();
    afx_msg void OnStationInfo();
    DECLARE_MESSAGE_MAP()

private:
    TA_Laerm_Server_settings* m_pSettings;
};

// The view's "Server" command: loads the application's settings from the station settings file, runs
// the dialog and on OK stores every field (intervals × 60) in the settings and the file. Cancel changes
// nothing. IDOK or IDCANCEL.
INT_PTR RunStationServerSettings(TA_Laerm_Server_settings& settings, CWnd* parent);
