/*
 * Passes a frequency and an on/off flag between the caller and the dialog's fields; the base class
 * loads them on opening and stores them on OK.
 */
#include "dialogs/directivity_plot_settings_dlg.h"

#include "dialogs/sweep_dialog_templates.h"
#include "platform/framework/ddx.h"

CDirectivityPlotSettingsDlg::CDirectivityPlotSettingsDlg(CWnd* pParent)
    : CDialog(IDD_DIRECTIVITY_PLOT_SETTINGS, pParent), m_dFrequency(0.0), m_nEnablePolar(0) {
    RegisterSweepDialogTemplates();
}

void CDirectivityPlotSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DIRPLOT_FREQUENCY, m_dFrequency);
    DDX_Check(pDX, IDC_DIRPLOT_ENABLE, m_nEnablePolar);
}
