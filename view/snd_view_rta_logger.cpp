// The RTA text logger command: its file name and interval, kept in the station settings.
#include "common/folder_tree.h"
#include "dialogs/rta_logger_dlg.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

// Lets the user edit the text logger's file name and interval, loading the station settings first
// so that the dialog starts from the stored values. Cancelling leaves the loaded values as they
// are; confirming writes both into the settings object.
void CSndView::OnRTATextLogger() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    TA_Laerm_Server_settings* station = app ? app->GetStationSettings() : nullptr;
    if (!station)
        return;
    station->load(GetAppFolderTree().GetPath(FILE_TA_LAERM_CFG), "");
    CRTALoggerDlg dlg(this);
    dlg.m_strFileName = station->m_autologFileName;
    dlg.m_dInterval = station->m_autologInterval;
    if (dlg.DoModal() != IDOK)
        return;
    station->m_autologFileName = dlg.m_strFileName;
    station->m_autologInterval = dlg.m_dInterval;
}
