#include "audio/vibro_calibration_dlg.h"

#include "audio/device_dialog_templates.h"
#include "audio/vibro_unit_lists.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CVibroCalibrationDlg::CVibroCalibrationDlg(CWnd* pParent)
    : CDialog(IDD_VIBRO_CALIBRATION, pParent), m_dReferenceLevel(100.0), m_nUnit(3), m_bDisable(0),
      m_bSave(0) {
    RegisterDeviceDialogTemplates();
}

void CVibroCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VCAL_LEVEL, m_dReferenceLevel);
    DDV_MinMaxDouble(pDX, m_dReferenceLevel, 0.00001, 1000000.0);
    DDX_CBIndex(pDX, IDC_VCAL_UNIT, m_nUnit);
    DDX_Check(pDX, IDC_VCAL_DISABLE, m_bDisable);
    DDX_Check(pDX, IDC_VCAL_SAVE, m_bSave);
}

BOOL CVibroCalibrationDlg::OnInitDialog() {
    FillUnitList(*this, IDC_VCAL_UNIT, kAccelerationUnits);
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000015));
    SetDlgItemText(IDC_VCAL_LEVEL_LABEL, GetLangString(1000016));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_VCAL_DISABLE, GetLangString(1000652));
    SetDlgItemText(IDC_VCAL_SAVE, GetLangString(1000151));
    return TRUE;
}
