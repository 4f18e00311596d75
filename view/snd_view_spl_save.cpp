// Saving a long-term level measurement into a measurement folder, and the long-term viewer command.
#include "common/controls/measurement_folders.h"
#include "common/controls/room_manager_record.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "dialogs/spl_viewer_select_results_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "remote/lan_client.h"
#include "room/wizard_level_settings.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// Shown by both the save and the results command, which then return without doing their normal
// work.
const char kLongtermSavedText[] =
    "This is a longterm measurement. All data is saved automatically!\nPlease refer to "
    "the special functions for longterm measurements.";

// Returns a reference, so the name and kind set in SaveSPLMeasurement land in the shared settings
// and not in a copy.
CWizardLevel_settings& LevelWizard() {
    return GetLevelWizardSettings();
}

// Channel 0 decides for the whole measurement. Without a logger the answer is false, so the
// callers go on to their own checks.
bool IsLongterm() {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    return logger && logger->IsLongtermMeasurement(0);
}

} // namespace

// Saves the settings first and then one export per channel, and returns how many exports
// succeeded. A result below GetSPLChannelCount means that at least one channel was not written; 0
// means none was.
int CSndView::SaveSPLMeasurement(const CString& folder) {
    CWizardLevel_settings& wizard = LevelWizard();
    // The last part of the folder path becomes the measurement name. Name and kind must be set
    // before Save, which stores these settings, and before the file names are formed from them.
    wizard.m_strMeasurementName = GetFileNameOfPath(folder);
    wizard.m_nWizardKind = 256;
    wizard.Save(folder, "");
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    const int n = GetSPLChannelCount();
    int written = 0;
    // Building a path has side effects: it can create the channel's folder and it deletes a file
    // already at that path. Call it only right before the file is to be written anew.
    auto channelPath = [&](int channel, bool create) {
        CString base = folder + CRoomManagerRecord::GetChannelPathPart(channel);
        // Channel 0 gets no folder of its own here, so its location must already exist. Higher
        // channels get theirs on demand.
        if (create && channel > 0)
            CreateDirectoryLong(base);
        base = JoinPath(base, wizard.GetMeasurementFileName(folder));
        DeleteFileLong(base);
        return base;
    };
    for (int i = 0; i < n; ++i) {
        const CString base = channelPath(i, true);
        // A failed channel is left out of the count but does not stop the loop, so the remaining
        // channels are still exported.
        if (logger && logger->ExportAll(i, base))
            ++written;
    }
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // Needs the master role as well as the remote save switch. The text sent over the LAN is the
    // path for channel 1, and it goes out after the local exports.
    if (IsMultiInstanceMaster() && app && app->m_bRemoteSave) {
        const CString base = channelPath(1, true);
        cmdLAN_sendText(1, 2048, base);
    }
    return written;
}

// Turns the save command away for a long-term measurement, otherwise asks for a folder and passes
// it to SaveSPLMeasurement. The number of written channels is not shown to the user.
void CSndView::OnSaveSPL() {
    if (IsLongterm()) {
        AfxMessageBox(kLongtermSavedText);
        return;
    }
    CWizardLevel_settings& wizard = LevelWizard();
    CRoomManagerRecord* record = &wizard;
    const CString folder =
        SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                wizard.m_strMeasurementName, record);
    // An empty path means no folder was chosen, and nothing has been created or deleted up to
    // here.
    if (folder.IsEmpty())
        return;
    SaveSPLMeasurement(folder);
}

void CSndView::OnViewSPLResults() {
    if (IsLongterm()) {
        AfxMessageBox(kLongtermSavedText);
        return;
    }
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // This method owns the header, while the dialog only borrows the raw pointer. Declared before
    // the dialog, the header is also destroyed after it, so the pointer stays valid for the
    // dialog's whole life. It is null without a logger.
    const std::unique_ptr<CMeasurementPointsMemory> header = logger ? logger->GetLoggerHeader(0) : nullptr;
    CSPLViewerSelectResultsDlg dlg(this);
    dlg.m_nQuantityCode = m_pSettings->longTermSelect1;
    dlg.m_nWeighting = m_pSettings->longTermSelect2;
    dlg.m_dFrequency = m_pSettings->m_longTermValue;
    dlg.m_pLogger = header.get();
    // The dialog opens even when there is nothing to show. The settings change only after OK and
    // with at least one logged block, so a cancelled selection leaves the view as it was.
    if (dlg.DoModal() != IDOK || !logger || logger->GetBlockCount(0) < 1)
        return;
    // The present mode is left before the selection changes, so the viewer mode is entered with
    // all three new values in place.
    SetViewMode(0);
    m_pSettings->longTermSelect1 = dlg.m_nQuantityCode;
    m_pSettings->longTermSelect2 = dlg.m_nWeighting;
    m_pSettings->m_longTermValue = dlg.m_dFrequency;
    SetViewMode(MODE_SPL_VIEWER);
    SndViewUpdate();
    OnYAutoscale();
}

void CSndView::OnUpdateSaveSPL(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    const CSoundIn* engine = GetSoundIn();
    // Saving needs at least one logged block, and it waits until a start or stop of the
    // measurement has cleared the busy flag.
    pCmdUI->Enable(logger && logger->GetBlockCount(0) >= 1 && engine && engine->m_bLongtermBusy == 0);
}

void CSndView::OnUpdateViewSPLResults(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // Looking at results needs only a logged block. Unlike saving, it stays available while a
    // start or stop is under way.
    pCmdUI->Enable(logger && logger->GetBlockCount(0) >= 1);
}
