/*
 * Edits the angles and duration of a stepped polar measurement and picks the device. The numbers
 * go through DoDataExchange, without range checks, while the device combo is filled and read by
 * hand.
 */
#include "dialogs/polar_sweep_settings_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"

CPolarSweepSettingsDlg::CPolarSweepSettingsDlg(CWnd* pParent)
    : CDialog(IDD_POLAR_SWEEP_SETTINGS, pParent), m_dDuration(0.0), m_dOffsetAngle(0.0), m_dStartAngle(0.0),
      m_dStepSize(0.0), m_dStopAngle(0.0), m_nDevice(0) {
    RegisterSweepDialogTemplates();
}

void CPolarSweepSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_POLAR_DURATION, m_dDuration);
    DDX_Text(pDX, IDC_POLAR_OFFSET, m_dOffsetAngle);
    DDX_Text(pDX, IDC_POLAR_START, m_dStartAngle);
    DDX_Text(pDX, IDC_POLAR_STEP, m_dStepSize);
    DDX_Text(pDX, IDC_POLAR_STOP, m_dStopAngle);
}

BOOL CPolarSweepSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* device = static_cast<CComboBox*>(GetDlgItem(IDC_POLAR_DEVICE))) {
        device->ResetContent();
        device->AddString("Manual");
        device->AddString("Outline");
        // The list position is the stored value, 0 for Manual and 1 for Outline, so reordering the
        // entries would change the meaning of m_nDevice.
        device->SetCurSel(m_nDevice);
    }
    return TRUE;
}

void CPolarSweepSettingsDlg::OnOK() {
    // Text that does not parse as a number keeps the window open and m_nDevice unchanged.
    if (!UpdateData(TRUE))
        return;
    if (auto* device = static_cast<CComboBox*>(GetDlgItem(IDC_POLAR_DEVICE)))
        m_nDevice = device->GetCurSel();
    EndDialog(IDOK);
}
