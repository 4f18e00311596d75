#include "common/controls/name_level_dlg.h"

#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CNameLevelDlg::CNameLevelDlg(CWnd* pParent) : CDialog(IDD_NAME_LEVEL, pParent), m_dLevel(0.0) {
    RegisterEntryDialogTemplates();
}

void CNameLevelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PROMPT, m_strNamePrompt);
    DDX_Text(pDX, IDC_LEVEL_PROMPT, m_strLevelPrompt);
    DDX_Text(pDX, IDC_RESULT_NAME, m_strName);
    DDX_Text(pDX, IDC_ENTRY_TEXT, m_dLevel);
    DDX_Text(pDX, IDC_NAME_UNIT, m_strNameUnit);
    DDX_Text(pDX, IDC_LEVEL_UNIT, m_strLevelUnit);
}

BOOL CNameLevelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    if (CWnd* cancel = GetDlgItem(IDCANCEL))
        cancel->SetWindowText(GetLangString(1000112));
    return TRUE;
}
