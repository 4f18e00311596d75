/*
 * Edits the file name and interval of the RTA logger and can store them in the settings file while
 * the dialog stays open. OnCommand catches the Save button itself and passes other commands to the
 * base class, which handles OK and Cancel.
 */
#include "dialogs/rta_logger_dlg.h"

#include "common/folder_tree.h"
#include "dialogs/level_dialog_templates.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/framework/ddx.h"

CRTALoggerDlg::CRTALoggerDlg(CWnd* pParent) : CDialog(IDD_RTA_LOGGER, pParent) {
    RegisterLevelDialogTemplates();
}

void CRTALoggerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RTA_FILE_NAME, m_strFileName);
    DDX_Text(pDX, IDC_RTA_INTERVAL, m_dInterval);
}

BOOL CRTALoggerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_RTA_SAVE) {
        OnSave();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRTALoggerDlg::OnSave() {
    // The members keep the caller's values until OK, so that Cancel still discards the edits.
    const CString name = m_strFileName;
    const double interval = m_dInterval;
    // A failed exchange, such as an unreadable number, skips the write.
    if (UpdateData(TRUE)) {
        TA_Laerm_Server_settings settings;
        settings.m_autologFileName = m_strFileName;
        settings.m_autologInterval = m_dInterval;
        settings.saveAutolog(GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG), "");
    }
    // Restored on both paths, since even a failed exchange may already have changed a member.
    m_strFileName = name;
    m_dInterval = interval;
}
