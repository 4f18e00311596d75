/*
 * Shows the caller's names in a combo box and hands back the chosen index in m_nSelected. Names,
 * count, preset index and description must be set before the dialog opens.
 */
#include "dialogs/select_window_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/system/message_box.h"

CSelectWindowDlg::CSelectWindowDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_WINDOW, pParent), m_nNames(0), m_nSelected(0) {
    RegisterSweepDialogTemplates();
}

BOOL CSelectWindowDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_SELWND_DESCRIPTION, m_strDescription);
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SELWND_LIST))) {
        list->ResetContent();
        // The count is the caller's: never beyond the names there are.
        const int count = m_nNames < 0 ? 0 : (m_nNames > kMaxNames ? kMaxNames : m_nNames);
        for (int i = 0; i < count; ++i)
            list->AddString(m_names[i]);
        // Indices follow the order of m_names only as long as the box does not sort its entries.
        list->SetCurSel(m_nSelected);
    }
    return TRUE;
}

void CSelectWindowDlg::OnOK() {
    if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_SELWND_LIST)))
        m_nSelected = list->GetCurSel();
    // If the list control is absent, m_nSelected keeps its earlier value.
    EndDialog(IDOK);
}
