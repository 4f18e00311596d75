/*
 * The constructor registers the settings templates, so the dialog's own template exists before it
 * is shown.
 */
#include "dialogs/audio_monitor_dlg.h"

#include "dialogs/settings_dialog_templates.h"

CAudioMonitorDlg::CAudioMonitorDlg(CWnd* pParent) : CDialog(IDD_AUDIO_MONITOR, pParent) {
    RegisterSettingsDialogTemplates();
}
