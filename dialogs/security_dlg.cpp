/*
 * Registers the shell templates during construction, then lets DDX carry the passcode between edit
 * and member both ways.
 */
#include "dialogs/security_dlg.h"

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/ddx.h"

CSecurityDlg::CSecurityDlg(CWnd* pParent) : CDialog(IDD_SECURITY, pParent) {
    RegisterShellDialogTemplates();
}

void CSecurityDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SECURITY_PASSCODE, m_strPasscode);
}
