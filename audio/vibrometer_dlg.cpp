/*
 * Exchanges the vibration settings between the dialog's controls and its public members. The
 * caller sets the members before the dialog opens and reads them after OK; the base class's
 * OnInitDialog runs DoDataExchange to show them. The unit members are list indexes, so they depend
 * on the order in which FillUnitList adds the texts.
 */
#include "audio/vibrometer_dlg.h"

#include "audio/device_dialog_templates.h"
#include "audio/vibro_unit_lists.h"
#include "platform/framework/ddx.h"
#include "texts/lang_string.h"

// The defaults select g (index 1) and mV (index 0) beside the sensitivity of 100. The three
// display units start at -1, which leaves their lists without a selection until the caller sets
// them.
CVibrometerDlg::CVibrometerDlg(CWnd* pParent)
    : CDialog(IDD_VIBROMETER, pParent), m_dSensitivity(100.0), m_nQuantity(0), m_dCalibrationFactor(1.0),
      m_nSensitivityUnitA(1), m_nSensitivityUnitVolt(0), m_nUnitA(-1), m_nUnitS(-1), m_nUnitV(-1) {
    RegisterDeviceDialogTemplates();
}

void CVibrometerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Each range check directly follows the exchange of its own field, because a failed check puts
    // the focus on the control exchanged last.
    DDX_Text(pDX, IDC_VIB_SENSITIVITY, m_dSensitivity);
    DDV_MinMaxDouble(pDX, m_dSensitivity, -0.0001, 1000000.0);
    DDX_Radio(pDX, IDC_VIB_ACCELERATION, m_nQuantity);
    DDX_Text(pDX, IDC_VIB_CAL_FACTOR, m_dCalibrationFactor);
    DDV_MinMaxDouble(pDX, m_dCalibrationFactor, -0.0001, 1000000.0);
    DDX_CBIndex(pDX, IDC_VIB_SENS_ACC_UNIT, m_nSensitivityUnitA);
    DDX_CBIndex(pDX, IDC_VIB_SENS_VOLT_UNIT, m_nSensitivityUnitVolt);
    DDX_CBIndex(pDX, IDC_VIB_ACC_UNIT, m_nUnitA);
    DDX_CBIndex(pDX, IDC_VIB_VEL_UNIT, m_nUnitV);
    DDX_CBIndex(pDX, IDC_VIB_DIS_UNIT, m_nUnitS);
}

BOOL CVibrometerDlg::OnInitDialog() {
    // The lists are filled before the exchange selects their entries.
    FillUnitList(*this, IDC_VIB_SENS_ACC_UNIT, kAccelerationUnits);
    FillUnitList(*this, IDC_VIB_SENS_VOLT_UNIT, kVoltageUnits);
    FillUnitList(*this, IDC_VIB_ACC_UNIT, kAccelerationUnits);
    FillUnitList(*this, IDC_VIB_VEL_UNIT, kVelocityUnits);
    FillUnitList(*this, IDC_VIB_DIS_UNIT, kDisplacementUnits);
    CDialog::OnInitDialog();
    const struct {
        int control, text;
    } texts[] = {{IDC_VIB_ACCELERATION, 1000840}, {IDC_VIB_VELOCITY, 1000841},
                 {IDC_VIB_DISPLACEMENT, 1000842}, {IDC_VIB_DISPLAY_GROUP, 1000057},
                 {IDC_VIB_SENS_LABEL, 1000852},   {IDC_VIB_CAL_LABEL, 1000693}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}
