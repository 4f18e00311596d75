/*
 * Asks for one number within limits set by the caller; the texts around the field are members too,
 * so one template serves many questions.
 */
#include "dialogs/entry/calibration_ref_level_dlg.h"

#include "dialogs/entry/value_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CCalibrationRefLevelDlg::CCalibrationRefLevelDlg(CWnd* pParent)
    : CDialog(IDD_CALIBRATION_REF_LEVEL, pParent), m_dMinimum(-1e9), m_dMaximum(1e9), m_dValue(0.0),
      m_nCheck(0) {
    RegisterValueDialogTemplates();
}

void CCalibrationRefLevelDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REF_LEVEL_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_REF_LEVEL_VALUE, m_dValue);
    // The range check must directly follow the exchange of its own field, because a failure
    // returns the focus to the control exchanged last.
    DDV_MinMaxDouble(pDX, m_dValue, m_dMinimum, m_dMaximum);
    DDX_Text(pDX, IDC_REF_LEVEL_UNIT, m_strUnit);
    DDX_Check(pDX, IDC_REF_LEVEL_CHECK, m_nCheck);
}

BOOL CCalibrationRefLevelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The title is no control, so DoDataExchange cannot set it.
    SetWindowText(m_strCaption);
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}
