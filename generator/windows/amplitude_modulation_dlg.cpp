#include "generator/windows/amplitude_modulation_dlg.h"

#include "generator/windows/dialog_texts.h"
#include "generator/windows/generator_dialog_templates.h"
#include "generator/windows/generator_window_ids.h"
#include "platform/framework/ddx.h"

CAmplitudeModulationDlg::CAmplitudeModulationDlg(CWnd* pParent) : CDialog(IDD_AMPLITUDE_MODULATION, pParent) {
    RegisterGeneratorDialogTemplates();
}

void CAmplitudeModulationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 434, m_enable);
    DDX_Text(pDX, 287, m_carrierFrequency);
    DDX_Text(pDX, 293, m_modulationIndex);
    DDV_MinMaxDouble(pDX, m_modulationIndex, 0.0, 1.0);
}

BOOL CAmplitudeModulationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyDialogTexts(*this, 1000214, {{434, 1000204}, {690, 1000190}, {752, 1000223}});
    return TRUE;
}
