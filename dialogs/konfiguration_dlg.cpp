/*
 * Exchanges the two ends of a frequency range with their edit fields, each checked on its own
 * against 0 to 100000 Hz.
 */
#include "dialogs/konfiguration_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "platform/framework/ddx.h"

CKonfigurationDlg::CKonfigurationDlg(CWnd* pParent) : CDialog(IDD_KONFIGURATION, pParent) {
    RegisterSettingsDialogTemplates();
}

void CKonfigurationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_KONF_FROM, m_dFrom);
    DDV_MinMaxDouble(pDX, m_dFrom, 0.0, 100000.0);
    DDX_Text(pDX, IDC_KONF_TO, m_dTo);
    DDV_MinMaxDouble(pDX, m_dTo, 0.0, 100000.0);
}
