#include "common/controls/result_name_dlg.h"

#include "common/controls/entry_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CResultNameDlg, CDialog)
ON_BN_CLICKED(IDC_CHOICE_1, OnChoice1)
ON_BN_CLICKED(IDC_CHOICE_2, OnChoice2)
ON_BN_CLICKED(IDC_CHOICE_3, OnChoice3)
ON_BN_CLICKED(IDC_CHOICE_4, OnChoice4)
ON_BN_CLICKED(IDC_CHOICE_5, OnChoice5)
END_MESSAGE_MAP()

CResultNameDlg::CResultNameDlg(CWnd* pParent) : CDialog(IDD_RESULT_NAME, pParent), m_nChoices(5) {
    RegisterEntryDialogTemplates();
    for (int i = 1; i <= 5; ++i) {
        CString s;
        s.Format("%i", i);
        m_choices.Add(s);
    }
}

void CResultNameDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RESULT_NAME, m_strName);
}

BOOL CResultNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000111));
    return TRUE;
}

void CResultNameDlg::Choose(int i) {
    if (i < 0 || i >= m_choices.GetSize())
        return;
    m_strName = m_choices[i];
    UpdateData(FALSE);
}
