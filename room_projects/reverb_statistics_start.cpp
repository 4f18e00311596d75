// The reverberation choice of the view's statistics command: the series, the settings the positions
// were measured with, the evaluation dialogs, then the statistics job on its worker.
#include "common/path_helpers.h"
#include "room/reverb_results.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "room_projects/measurement_place_folders.h"
#include "room_projects/reverb_statistics_report.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

constexpr char kOutputFolder[] = "average";
constexpr char kCaption[] = "Erzeugen der Statistik";

// The settings stored with the first measurement of the list into record; false for an empty list.
bool LoadFirstMeasurementSettings(const CWizardReverb_settings& places, CWizardReverb_settings& record) {
    CStringArray folders;
    places.GetMeasurementList(folders);
    if (folders.GetSize() == 0)
        return false;
    record.Load(JoinPath(folders[0], "settings.cal"), "");
    return true;
}

} // namespace

void StartReverbStatistics(CSndView* view, std::unique_ptr<CReverbStatisticsJob>& job) {
    if (!view || (job && job->isRunning()))
        return;
    CWizardReverb_settings& wizard = GetRoomReverbSettings();
    const CString folder =
        SelectReverbMeasurementFolder(wizard, view->m_strReportFolder, GetLangString(1000289)); // 1
    if (folder.IsEmpty())
        return;
    CWizardReverb_settings first = wizard; // 2
    if (LoadFirstMeasurementSettings(wizard, first) && first.m_nMeasurementSubtype == 2)
        wizard.m_dTimeWindow = 0.0;
    CViewToolDialogsNeighbour* dialogs = GetViewToolDialogsNeighbour(); // 3
    if (dialogs)
        dialogs->RunReverbPropertiesDialog(view, false);
    if (wizard.m_din18041.m_show) {
        CWizardReverb_settings stored = wizard;
        if (wizard.m_bUseManager && LoadFirstMeasurementSettings(wizard, stored)) {
            wizard.m_din18041 = stored.m_din18041;
            wizard.m_dRoomVolume = stored.m_dRoomVolume;
        }
        if (dialogs)
            dialogs->RunDIN18041Settings(view);
    }
    job = std::make_unique<CReverbStatisticsJob>(); // 4: the earlier job's worker has ended (isRunning)
    job->setCaption(kCaption);
    job->m_pNotifyWnd = view;
    job->m_notifyMessage = CSndView::kMsgAverageLevelReport; // 0x40E, whose handler does nothing
    job->m_folder = folder;
    job->m_reportName = kOutputFolder;
    job->m_reverbWizard = wizard;
    job->m_threadProc = &ReverbStatisticsThreadProc;
    job->startthread();
}
