#include "generator/windows/select_frequency_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CSelectFrequencyDlg::CSelectFrequencyDlg(CWnd* pParent) : CDialog(IDD_SELECT_FREQUENCY, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CSelectFrequencyDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SELECT_FREQUENCY, m_frequency);
    DDV_MinMaxDouble(pDX, m_frequency, 0.0, 1000000.0);
}

BOOL CSelectFrequencyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000030, {{IDC_SELECT_FREQUENCY_TEXT, 1000030}});
    return TRUE;
}
