/*
 * Exchanges the settings of a combined frequency and level sweep with the dialog's controls. Each
 * number is read into its member and then range checked, and the caller fills the members before
 * opening and reads them after OK.
 */
#include "dialogs/sweep_2d_settings_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"

CSweep2DSettingsDlg::CSweep2DSettingsDlg(CWnd* pParent)
    : CDialog(IDD_SWEEP_2D_SETTINGS, pParent), m_dDuration(0.0), m_dStartFrequency(0.0), m_dStartLevel(0.0),
      m_dFrequencySteps(0.0), m_dLevelSteps(0.0), m_dStopFrequency(0.0), m_dStopLevel(0.0), m_nLogSteps(0) {
    RegisterSweepDialogTemplates();
}

void CSweep2DSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SWEEP2D_DURATION, m_dDuration);
    DDV_MinMaxDouble(pDX, m_dDuration, 0.0, 10000.0);
    DDX_Text(pDX, IDC_SWEEP2D_START_FREQ, m_dStartFrequency);
    // Start and stop are checked separately and never compared, so a falling sweep such as 1000 to
    // 100 Hz is accepted.
    DDV_MinMaxDouble(pDX, m_dStartFrequency, 0.0, 1000000.0);
    DDX_Text(pDX, IDC_SWEEP2D_START_LEVEL, m_dStartLevel);
    DDV_MinMaxDouble(pDX, m_dStartLevel, -300.0, 300.0);
    DDX_Text(pDX, IDC_SWEEP2D_FREQ_STEPS, m_dFrequencySteps);
    DDV_MinMaxDouble(pDX, m_dFrequencySteps, 0.0, 100.0);
    DDX_Text(pDX, IDC_SWEEP2D_LEVEL_STEPS, m_dLevelSteps);
    DDV_MinMaxDouble(pDX, m_dLevelSteps, 0.0, 100.0);
    DDX_Text(pDX, IDC_SWEEP2D_STOP_FREQ, m_dStopFrequency);
    DDV_MinMaxDouble(pDX, m_dStopFrequency, 0.0, 1000000.0);
    DDX_Text(pDX, IDC_SWEEP2D_STOP_LEVEL, m_dStopLevel);
    DDV_MinMaxDouble(pDX, m_dStopLevel, -300.0, 300.0);
    // The check box carries the same control id as the one in the frequency sweep template; the
    // two live in different dialogs.
    DDX_Check(pDX, IDC_SWEEP_LOG_STEPS, m_nLogSteps);
}
