/*
 * Offers two radio buttons and exchanges their index with m_nMeasurementType through DDX; the
 * initial -1 leaves both unchecked.
 */
#include "dialogs/select_measurement_dlg.h"

#include "dialogs/analyser_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CSelectMeasurementDlg::CSelectMeasurementDlg(CWnd* pParent)
    : CDialog(IDD_SELECT_MEASUREMENT, pParent), m_nMeasurementType(-1) {
    RegisterAnalyserDialogTemplates();
}

CSelectMeasurementDlg::~CSelectMeasurementDlg() = default;

void CSelectMeasurementDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_SELMEAS_REVERB, m_nMeasurementType);
}

BOOL CSelectMeasurementDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000724));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_SELMEAS_PROMPT, GetLangString(1000725));
    SetDlgItemText(IDC_SELMEAS_REVERB, GetLangString(1000726));
    SetDlgItemText(IDC_SELMEAS_LEVEL, GetLangString(1000727));
    // Disabling only blocks the user: an index of 0 set by the caller would still check this
    // button, so callers should not preset it.
    if (!m_bReverbChoice)
        if (CWnd* reverb = GetDlgItem(IDC_SELMEAS_REVERB))
            reverb->EnableWindow(FALSE);
    return TRUE;
}

void CSelectMeasurementDlg::OnOK() {
    // The base handler runs the exchange that stores the radio index, then closes the dialog.
    CDialog::OnOK();
}
