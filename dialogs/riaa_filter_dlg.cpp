/*
 * Edits the two RIAA flags. Edit wraps the whole run: it copies the caller's flags into a local
 * dialog, shows it modally and copies them back.
 */
#include "dialogs/riaa_filter_dlg.h"

#include "dialogs/processing_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CRIAAFilterDlg::CRIAAFilterDlg(CWnd* pParent)
    : CDialog(IDD_RIAA_FILTER, pParent), m_bEnabled(0), m_bInverse(0) {
    RegisterProcessingDialogTemplates();
}

// The references are written only after OK, so on any other result the caller's values stay as
// they were and false tells it to apply nothing.
bool CRIAAFilterDlg::Edit(CWnd* pParent, int& enabled, int& inverse) {
    CRIAAFilterDlg dlg(pParent);
    dlg.m_bEnabled = enabled;
    dlg.m_bInverse = inverse;
    if (dlg.DoModal() != IDOK)
        return false;
    enabled = dlg.m_bEnabled;
    inverse = dlg.m_bInverse;
    return true;
}

void CRIAAFilterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PROC_ENABLED, m_bEnabled);
    DDX_Check(pDX, IDC_RIAA_INVERSE, m_bInverse);
}

BOOL CRIAAFilterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROC_ENABLED, GetLangString(1000204));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}
