#include "generator/windows/frequency_modulation_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CFrequencyModulationDlg::CFrequencyModulationDlg(CWnd* pParent) : CDialog(IDD_FREQUENCY_MODULATION, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CFrequencyModulationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 287, m_shift);
    DDX_Check(pDX, 434, m_enable);
}

BOOL CFrequencyModulationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000215, {{434, 1000204}, {729, 1000224}});
    return TRUE;
}
