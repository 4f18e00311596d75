/*
 * Edits a reference level and two check boxes through public members, which the caller fills
 * beforehand and reads afterwards. The constructor registers the dialog's template; OnInitDialog
 * later overwrites the captions with texts looked up by number.
 */
#include "dialogs/quick_calibration_dlg.h"

#include "dialogs/calibration_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CQuickCalibrationDlg::CQuickCalibrationDlg(CWnd* pParent) : CDialog(IDD_QUICK_CALIBRATION, pParent) {
    RegisterCalibrationDialogTemplates();
}

void CQuickCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_QC_REFERENCE, m_dReferenceLevel);
    DDX_Check(pDX, IDC_QC_SAVE, m_bSave);
    DDX_Check(pDX, IDC_QC_DISABLE, m_bDisable);
}

// The base call comes first: it loads the members into the controls.
BOOL CQuickCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_QC_REFERENCE_LABEL, GetLangString(1000016));
    SetWindowText(GetLangString(1000015));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_QC_SAVE, GetLangString(1000151));
    SetDlgItemText(IDC_QC_DISABLE, GetLangString(1000652));
    return TRUE;
}
