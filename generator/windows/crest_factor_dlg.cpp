#include "generator/windows/crest_factor_dlg.h"

#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CCrestFactorDlg::CCrestFactorDlg(CWnd* pParent) : CDialog(IDD_CREST_FACTOR, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CCrestFactorDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 283, m_target);
    DDX_Check(pDX, 434, m_enable);
}

// The template's own texts stand in every language.
BOOL CCrestFactorDlg::OnInitDialog() {
    return CDialog::OnInitDialog();
}
