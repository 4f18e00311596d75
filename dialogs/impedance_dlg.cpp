/*
 * Asks for one resistor value, range-checked on OK, under captions taken from the language table.
 */
#include "dialogs/impedance_dlg.h"

#include "dialogs/display_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// The initial 0.0 is below the accepted minimum of 0.1, so the caller should set a value before
// showing the dialog.
CImpedanceDlg::CImpedanceDlg(CWnd* pParent) : CDialog(IDD_IMPEDANCE, pParent), m_fResistor(0.0f) {
    RegisterDisplayDialogTemplates();
}

void CImpedanceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_IMP_RESISTOR, m_fResistor);
    DDV_MinMaxFloat(pDX, m_fResistor, 0.1f, 100000.0f);
}

BOOL CImpedanceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000129));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_IMP_LABEL, GetLangString(1000191));
    return TRUE;
}
