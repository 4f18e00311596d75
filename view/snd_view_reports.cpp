// The report commands of a level measurement: the level report, the sound-power report of an
// enveloping surface and the averaged report over several measuring positions.
#include <chrono>
#include <thread>

#include "common/controls/measurement_folders.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dialogs/select_measurement_dlg.h"
#include "dialogs/sound_power_surface_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/sync.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "texts/lang_string.h"
#include "view/answer_sent_messages.h"
#include "view/snd_view.h"
#include "view/view_place_neighbour.h"
#include "view/view_report_neighbour.h"

namespace {

// Collects the choices for a measurement report and hands the long work to a background worker.
// The level and sound-power commands store folder, file name and wizard settings in the view's
// m_report fields, then start a thread that receives the view itself. A non-null m_reportThread
// marks a report in progress and m_reportStop asks it to end; the view owns the thread object, so
// both commands join the previous thread before starting the next. The averaged report takes
// another path: it fills a job object in m_statisticsJobs, which carries its own copy of the
// inputs.
const char kLongtermText[] =
    "This is a longterm measurement. All data is saved automatically!\nPlease refer to "
    "the special functions for longterm measurements.";
const char kOverwriteText[] = "M\xC3\xB6"
                              "chten Sie den vorhandenen Bericht \xC3\xBC"
                              "berschreiben?";
const char kNoMeasurementText[] = "Es ist keine Messung vorhanden";
constexpr int kTextAssistantRunning = 3;
constexpr int kTextReportFolder = 1000018;
constexpr int kTextAverage = 1000289;
// Slots in m_statisticsJobs; with one slot per kind, a running reverberation job does not block an
// averaged report.
constexpr int kJobReverbStatistics = 0, kJobAverageLevel = 1;

// Returns true at once when the page does not exist yet, so the question appears only when a
// report would be replaced.
bool AskOverwrite(const CString& page) {
    if (!FileExistsLong(page))
        return true;
    return AfxMessageBox(kOverwriteText, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Without the room manager's choice: a room, section or position of the level-measurement project, by
// the folder browser opened at the project's root when the level wizard uses the room manager, else at
// the level measurements.
CString SelectLevelMeasurementFolder(const CString& title, const CWizardLevel_settings& wizard) {
    CString start = GetAppFolderTree().GetPath(FOLDER_LEVEL);
    // The managed root is used only if it is set and still exists as a directory; otherwise the
    // browser opens at the general level folder.
    if (wizard.m_bUseManager && !wizard.m_strManagedRoot.IsEmpty() &&
        IsDirectoryLong(wizard.m_strManagedRoot))
        start = wizard.m_strManagedRoot;
    return BrowseForFolderSimple(title, start);
}

} // namespace

void CSndView::OnUpdateReportCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetViewReportNeighbour() != nullptr);
}

// Ends the report thread in two stages: wait until m_reportThread is null, then wait for the
// thread's handle before deleting its object. With no thread ever started both stages pass
// immediately and only the stop flag stays set.
void CSndView::StopReportThread() {
    m_reportStop = 1;
    // The thread waits for this thread to run its remote commands: answer them until it is done.
    WaitAnsweringSentMessages([this] { return m_reportThread.load() == nullptr; });
    if (m_pReportJoin) {
        CWinThread* join = m_pReportJoin;
        // The zero timeout makes this a poll, so sent messages are still answered between two
        // checks instead of blocking this thread.
        WaitAnsweringSentMessages(
            [join] { return WaitForSingleObject(join->m_hThread, 0) == WAIT_OBJECT_0; });
        // Deleting is this function's task because StartReportThread switched the thread's
        // automatic deletion off.
        delete m_pReportJoin;
        m_pReportJoin = nullptr;
    }
}

namespace {

// Starts the report thread with the view; the view keeps the thread object to join it later.
bool StartReportThread(CSndView* view, AFX_THREADPROC proc, CWinThread*& join) {
    if (!proc)
        return false;
    // Created suspended, so that ownership, m_reportThread and the progress link are all in place
    // before the thread executes its first instruction.
    CWinThread* thread = AfxBeginThread(proc, view, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread)
        return false;
    // Without this the framework would delete the object when the thread ends, and the later join
    // would use a dangling pointer.
    thread->m_bAutoDelete = FALSE;
    join = thread;
    view->m_reportThread = thread;
    view->m_reportProgress.Link(view->GetProgressDlg(), &view->m_reportThread);
    thread->ResumeThread();
    return true;
}

} // namespace

void CSndView::OnLevelReport() {
    CViewReportNeighbour* reports = GetViewReportNeighbour();
    if (!reports)
        return;
    // A measurement in auto-save mode 1 gets no report here, only the hint to its own functions.
    if (reports->GetAutoSaveMode() == 1) {
        AfxMessageBox(kLongtermText);
        return;
    }
    // With DIN 15905 active the export is written and opened directly, on this thread and without
    // a folder question.
    if (reports->IsDIN15905On()) {
        ShellOpen(reports->exportDIN15905());
        return;
    }
    if (m_reportThread.load()) {
        AfxMessageBox(GetLangString(kTextAssistantRunning), MB_YESNO | MB_ICONQUESTION);
        return;
    }
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CRoomManagerRecord* record = &wizard;
    const CString folder =
        SelectMeasurementFolder(GetLangString(kTextReportFolder), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                wizard.m_strMeasurementName, record);
    if (folder.IsEmpty())
        return;
    m_reportFolder = folder;
    // The chosen folder's name becomes the measurement name and is saved with the settings, so it
    // is the proposal at the next call.
    wizard.m_strMeasurementName = GetFileNameOfPath(folder);
    wizard.m_nWizardKind = 256;
    wizard.Save(GetAppFolderTree().GetPath(FILE_DEFAULT_CAL), "");
    m_reportFileName = wizard.m_bUseManager ? wizard.m_strReportPage : CString("SPLviewer.htm");
    if (!AskOverwrite(JoinPath(folder, m_reportFileName)))
        return;
    // The thread is tested again because the dialogs above process messages, so another command
    // may have started a report meanwhile.
    if (reports->GetStoredBlocks() <= 0 || m_reportThread.load())
        return;
    // Taken after the name and kind were updated, so the report sees the settings of this very
    // choice.
    m_reportWizard = wizard;
    StopReportThread(); // joins the thread of an earlier report
    // Must follow StopReportThread, which sets the flag to 1; in the other order the new thread
    // would start with a stop request pending.
    m_reportStop = 0;
    StartReportThread(this, reports->GetLevelReportThreadProc(), m_pReportJoin);
}

void CSndView::OnSoundPowerReport() {
    CViewReportNeighbour* reports = GetViewReportNeighbour();
    CSoundIn* engine = GetSoundIn();
    if (!reports || !engine)
        return;
    CEnvelopingSurface_settings& surface = engine->m_EnvelopingSurface;
    CSoundPowerSurfaceDlg dlg(this);
    dlg.SetFromStored(surface.m_surfaceArea, surface.m_microphones);
    if (dlg.DoModal() != IDOK)
        return;
    // The surface and microphones are kept in the engine from here on, even if the command ends at
    // a later question.
    surface.m_surfaceArea = dlg.m_dSurface;
    surface.m_microphones = dlg.GetMicrophones();
    if (m_reportThread.load()) {
        AfxMessageBox(GetLangString(kTextAssistantRunning), MB_YESNO | MB_ICONQUESTION);
        return;
    }
    const CString folder = AskNewMeasurementFolder(GetLangString(kTextReportFolder),
                                                   GetAppFolderTree().GetPath(FOLDER_LEVEL), "");
    if (folder.IsEmpty())
        return;
    m_reportFolder = folder;
    m_reportFileName = "Schallleistung.htm";
    if (!AskOverwrite(JoinPath(folder, m_reportFileName)))
        return;
    if (reports->GetStoredBlocks() <= 0) {
        AfxMessageBox(kNoMeasurementText);
        return;
    }
    // The export goes into the report's folder before the thread starts, and it overwrites without
    // a question of its own: AskOverwrite covers only the report page.
    reports->exportAll(JoinPath(folder, "SPLviewer.ini"));
    if (m_reportThread.load())
        return;
    m_reportWizard = GetLevelWizardSettings();
    StopReportThread();
    m_reportStop = 0;
    StartReportThread(this, reports->GetSoundPowerReportThreadProc(), m_pReportJoin);
}

void CSndView::OnStatistics() {
    const ReverbStatisticsStartFunc startReverb = GetReverbStatisticsStart();
    CSelectMeasurementDlg dlg(this);
    // The reverberation choice is offered only when a start function is present; the type is
    // tested against it again below.
    dlg.m_bReverbChoice = startReverb ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.m_nMeasurementType == 1) {
        StartAverageLevelReport();
        return;
    }
    if (dlg.m_nMeasurementType == 0 && startReverb) {
        std::unique_ptr<CReverbStatisticsJob>& job = m_statisticsJobs[kJobReverbStatistics];
        // A running job is left alone; a second request ends silently.
        if (job && job->isRunning())
            return;
        startReverb(this, job);
    }
}

void CSndView::StartAverageLevelReport() {
    CViewReportNeighbour* reports = GetViewReportNeighbour();
    if (!reports)
        return;
    CViewPlaceNeighbour* place = GetViewPlaceNeighbour();
    const CString title = GetLangString(kTextAverage);
    // The neighbour's own folder selection has priority; the local function with the same name
    // stands in when there is none.
    const CString folder = place ? place->SelectLevelMeasurementFolder(title)
                                 : SelectLevelMeasurementFolder(title, GetLevelWizardSettings());
    if (folder.IsEmpty())
        return;
    std::unique_ptr<CReverbStatisticsJob>& job = m_statisticsJobs[kJobAverageLevel];
    if (job && job->isRunning())
        return;
    job = std::make_unique<CReverbStatisticsJob>(); // the earlier job's worker has ended (isRunning)
    job->setCaption("Erzeugen der Statistik");
    // The job reports back to this view by message, so the view need not wait for it.
    job->m_pNotifyWnd = this;
    job->m_notifyMessage = kMsgAverageLevelReport;
    job->m_folder = folder;
    job->m_reportName = "average";
    job->m_levelWizard = GetLevelWizardSettings();
    job->m_threadProc = reports->GetAverageLevelReportThreadFunc();
    // Started last, since the worker reads the fields set above.
    job->startthread();
}
