/*
 * Passes the sweep parameters between the public members and the controls. The caller sets the
 * members before DoModal; CDialog::OnInitDialog shows them, and OK reads them back through the
 * same DoDataExchange. The dB, V and W pairs are exchanged independently and nothing here converts
 * between them, so the caller has to use m_nRangeUnit to tell which pair applies.
 */
#include "dialogs/level_sweep_settings_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

CLevelSweepSettingsDlg::CLevelSweepSettingsDlg(CWnd* pParent)
    : CDialog(IDD_LEVEL_SWEEP_SETTINGS, pParent), m_dStartLevel(0.0), m_dStopLevel(0.0), m_dStartVoltage(0.0),
      m_dStopVoltage(0.0), m_dStartPower(0.0), m_dStopPower(0.0), m_nSteps(0), m_nDuration(0),
      m_dFrequency(0.0), m_nRangeUnit(-1) {
    RegisterSweepDialogTemplates();
}

// Each range check directly follows the exchange of its own control, because a failed check puts
// the focus back on the control exchanged last. At the upper limits a sweep takes 1000 steps *
// 20000 ms = 20000 s.
void CLevelSweepSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LSWEEP_START_LEVEL, m_dStartLevel);
    DDX_Text(pDX, IDC_LSWEEP_STOP_LEVEL, m_dStopLevel);
    DDX_Text(pDX, IDC_LSWEEP_START_V, m_dStartVoltage);
    DDX_Text(pDX, IDC_LSWEEP_STOP_V, m_dStopVoltage);
    DDX_Text(pDX, IDC_LSWEEP_START_W, m_dStartPower);
    DDX_Text(pDX, IDC_LSWEEP_STOP_W, m_dStopPower);
    DDX_Text(pDX, IDC_SWEEP_STEPS, m_nSteps);
    DDV_MinMaxInt(pDX, m_nSteps, 1, 1000);
    DDX_Text(pDX, IDC_SWEEP_DURATION, m_nDuration);
    DDV_MinMaxInt(pDX, m_nDuration, 10, 20000);
    DDX_Text(pDX, IDC_LSWEEP_FREQUENCY, m_dFrequency);
    DDV_MinMaxDouble(pDX, m_dFrequency, 0.0, 1000000.0);
    // Gives the index within the group, not a control id: 0 dB, 1 V, 2 W, or -1 while none is
    // selected.
    DDX_Radio(pDX, IDC_LSWEEP_UNIT_DB, m_nRangeUnit);
}

BOOL CLevelSweepSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000158));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_LSWEEP_START_LABEL, GetLangString(1000162) + " " + GetLangString(1000026));
    SetDlgItemText(IDC_LSWEEP_STOP_LABEL, GetLangString(1000163) + " " + GetLangString(1000026));
    SetDlgItemText(IDC_SWEEP_STEPS_LABEL, GetLangString(1000159));
    SetDlgItemText(IDC_SWEEP_DURATION_LABEL,
                   GetLangString(1000160) + " " + GetLangString(1000164) + " " + GetLangString(1000165));
    SetDlgItemText(IDC_LSWEEP_FREQUENCY_LABEL, GetLangString(1000030));
    return TRUE;
}
