/*
 * Turns a click into a 1 written through a pointer, which whoever shows the dialog supplies and
 * keeps valid.
 */
#include "dialogs/cancel_button_dlg.h"

#include "dialogs/shell_dialog_templates.h"

BEGIN_MESSAGE_MAP(CCancelButtonDlg, CDialog)
ON_BN_CLICKED(IDC_CANCEL_BUTTON, OnCancelButton)
END_MESSAGE_MAP()

CCancelButtonDlg::CCancelButtonDlg(CWnd* pParent) : CDialog(IDD_CANCEL_BUTTON, pParent) {
    RegisterShellDialogTemplates();
}

void CCancelButtonDlg::OnCancelButton() {
    // Without a flag the click has no effect.
    if (m_pCancelFlag)
        *m_pCancelFlag = 1;
}
