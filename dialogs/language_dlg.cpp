/*
 * Shows the languages as radio buttons and translates the Cancel caption.
 */
#include "dialogs/language_dlg.h"

#include "dialogs/shell_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CLanguageDlg::CLanguageDlg(CWnd* pParent) : CDialog(IDD_LANGUAGE, pParent), m_nLanguage(-1) {
    RegisterShellDialogTemplates();
}

void CLanguageDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The button's position in its group is the language code, so the template must keep the
    // buttons in code order.
    DDX_Radio(pDX, IDC_LANGUAGE_ENGLISH, m_nLanguage);
}

BOOL CLanguageDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    return TRUE;
}
