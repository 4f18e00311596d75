/*
 * Exchanges the unwrap switch and start frequency. The start is held to 0.1 to 100000 Hz, so the
 * initial 0 has to be replaced before OK passes.
 */
#include "dialogs/phase_options_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"

CPhaseOptionsDlg::CPhaseOptionsDlg(CWnd* pParent)
    : CDialog(IDD_PHASE_OPTIONS, pParent), m_bUnwrap(0), m_dUnwrapStartHz(0.0) {
    RegisterDisplayDialogTemplates();
}

void CPhaseOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PHASE_UNWRAP, m_bUnwrap);
    DDX_Text(pDX, IDC_PHASE_START, m_dUnwrapStartHz);
    DDV_MinMaxDouble(pDX, m_dUnwrapStartHz, 0.1, 100000.0);
}
