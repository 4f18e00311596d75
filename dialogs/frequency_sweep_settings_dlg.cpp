/*
 * Lets the user edit the values of a frequency sweep. The caller fills the members first,
 * DoDataExchange carries them to the controls and back with range checks, and OnInitDialog
 * replaces the captions with texts from the language table. The three level members travel
 * independently: nothing here converts between dB, V and W.
 */
#include "dialogs/frequency_sweep_settings_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

// Zero steps and zero duration lie below the accepted minimums of 1 and 10, so OK is refused until
// the caller or the user supplies larger values.
CFrequencySweepSettingsDlg::CFrequencySweepSettingsDlg(CWnd* pParent)
    : CDialog(IDD_FREQUENCY_SWEEP_SETTINGS, pParent), m_fStartFrequency(0.0f), m_fStopFrequency(0.0f),
      m_nSteps(0), m_nDuration(0), m_nLogSteps(0), m_dLevelDb(0.0), m_dLevelV(0.0), m_dLevelW(0.0),
      m_nLevelUnit(-1) {
    RegisterSweepDialogTemplates();
}

void CFrequencySweepSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SWEEP_START_FREQ, m_fStartFrequency);
    DDX_Text(pDX, IDC_SWEEP_STOP_FREQ, m_fStopFrequency);
    DDX_Text(pDX, IDC_SWEEP_STEPS, m_nSteps);
    // A range check directly follows the exchange of its field, because a failed check returns the
    // focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_nSteps, 1, 1000);
    DDX_Text(pDX, IDC_SWEEP_DURATION, m_nDuration);
    DDV_MinMaxInt(pDX, m_nDuration, 10, 20000);
    DDX_Check(pDX, IDC_SWEEP_LOG_STEPS, m_nLogSteps);
    DDX_Text(pDX, IDC_SWEEP_LEVEL_DB, m_dLevelDb);
    DDV_MinMaxDouble(pDX, m_dLevelDb, -150.0, 0.0);
    DDX_Text(pDX, IDC_SWEEP_LEVEL_V, m_dLevelV);
    DDX_Text(pDX, IDC_SWEEP_LEVEL_W, m_dLevelW);
    // Index within the radio group that begins at the dB button.
    DDX_Radio(pDX, IDC_SWEEP_UNIT_DB, m_nLevelUnit);
}

BOOL CFrequencySweepSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000157));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_SWEEP_START_LABEL, GetLangString(1000162) + " " + GetLangString(1000030));
    SetDlgItemText(IDC_SWEEP_STOP_LABEL, GetLangString(1000163) + " " + GetLangString(1000030));
    SetDlgItemText(IDC_SWEEP_STEPS_LABEL, GetLangString(1000159));
    SetDlgItemText(IDC_SWEEP_DURATION_LABEL,
                   GetLangString(1000160) + " " + GetLangString(1000164) + " " + GetLangString(1000165));
    SetDlgItemText(IDC_SWEEP_LEVEL_LABEL, CString("dig. ") + GetLangString(1000026));
    SetDlgItemText(IDC_SWEEP_LOG_STEPS, GetLangString(1000161));
    return TRUE;
}
