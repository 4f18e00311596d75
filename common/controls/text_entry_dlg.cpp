#include "common/controls/text_entry_dlg.h"

#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CTextEntryDlg::CTextEntryDlg(CWnd* pParent) : CDialog(IDD_TEXT_ENTRY, pParent) {
    RegisterEntryDialogTemplates();
}

void CTextEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROMPT, m_strPrompt);
    DDX_Text(pDX, IDC_ENTRY_TEXT, m_strText);
    DDX_Text(pDX, IDC_ENTRY_UNIT, m_strUnit);
}

BOOL CTextEntryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    return TRUE;
}
