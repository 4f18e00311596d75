/*
 * Takes the view's chirp and room report commands from the click to a running measurement thread.
 * A start checks the generator where its mode needs one, gives way to a running assistant, settles
 * the report folder, offers the parameter dialogs, writes the settings into the folder and
 * launches the thread. Both run starts work on the one object from GetRoomReverbSettings, which
 * the run reads on its own thread, so they write to it only after their first running check. The
 * two-channel start readies the slave over the LAN and then goes through StartChirpRun in mode 3.
 */
#include "room/windows/chirp_commands.h"

#include <algorithm>
#include <memory>

#include "common/controls/measurement_folders.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/system/message_box.h"
#include "platform/system/window_api.h"
#include "remote/lan_client.h"
#include "remote/lan_slave_wait.h"
#include "room/reverb_properties_dlg.h"
#include "room/room_size_dlg.h"
#include "room/windows/assistant_run.h"
#include "room/windows/chirp_report_run.h"
#include "room/windows/room_reverb_report_run.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

constexpr UINT kHelpButton = 0x4000;
constexpr char kLongSequences[] =
    "Bei langen Mess-Sequenzen wird die automatische Signal-Überprüfung abgeschaltet.";

// Without an application object the start counts as local, 0; callers treat a value above 0 as
// remote and drop their questions.
int RemoteRun() {
    const CViewAppNeighbour* app = GetViewAppNeighbour();
    return app ? app->GetAutomaticRun() : 0;
}

// Trailing separators go first, so "D:/rooms/hall/" gives "hall"; a path without a separator comes
// back whole.
CString LastComponent(const CString& folder) {
    CString f = folder;
    while (f.GetLength() > 1 && (f.Right(1) == "/" || f.Right(1) == "\\"))
        f = f.Left(f.GetLength() - 1);
    // ReverseFind gives -1 for a missing separator, so the maximum is the later of the two kinds,
    // or -1 when there is neither.
    const int slash = std::max(f.ReverseFind('/'), f.ReverseFind('\\'));
    return slash >= 0 ? f.Mid(slash + 1) : f;
}

// The generator program's window, found by the check before, out of the way of the measurement.
void MinimiseGenerator() {
    CSoundIn* engine = GetSoundIn();
    // The stored handle can outlive its window, hence the IsWindow test before it is used.
    if (engine && engine->m_hWndGenerator && IsWindow(engine->m_hWndGenerator))
        ShowWindow(engine->m_hWndGenerator, SW_MINIMIZE);
}

} // namespace

// Mode 2 has no id here, because StartRoomReportRun sets that mode itself.
int ChirpModeOfCommand(unsigned id) {
    switch (id) {
    case 32945:
        return 0;
    case 33226:
        return 1;
    case 33286:
        return 3;
    case 33287:
        return 4;
    case 33284:
        return 5;
    default:
        return -1;
    }
}

void StartChirpRun(CSndView& view, int mode) {
    CWizardReverb_settings& s = GetRoomReverbSettings();
    const int subtype = RemoteRun();
    // Remote starts and modes 3 and 4 ask nothing: their folder is derived, not chosen, and the
    // parameter dialogs are skipped. A local mode 5 still asks.
    const bool quiet = subtype > 0 || mode == 3 || mode == 4;

    if (mode != 4 && mode != 5 && !view.CheckSigGen(1)) { // 2
        MessageBox(view.GetSafeHwnd(), GetLangString(1000077), "Error", MB_OK);
        return;
    }
    if (mode != 4 && mode != 5)
        MinimiseGenerator();
    // A second run is never started beside the first. The user may have 1 stored in the running
    // assistant's state, but this start ends either way, so a new run needs a new command.
    if (view.IsAssistantRunning()) { // 3
        if (!quiet && AfxMessageBox(GetLangString(3), MB_YESNO | MB_ICONQUESTION) == IDYES)
            view.m_pAssistantState->store(1);
        return;
    }
    // The method is set only when no run is reading the settings on its thread.
    s.m_method.m_nMethod = mode; // 1
    s.m_method.m_nSubtype = subtype;
    // The state goes to 2 through the callback passed to StartAssistantThread, and to 100 in
    // OnChirpMeasurementFinished.
    s.m_method.m_nRunState = 1;
    // OnChirpMeasurementFinished reads this pair to decide whether the run gets a frequency
    // response page.
    s.m_nMeasurementMethod = 2;
    s.m_nMeasurementSubtype = mode;
    s.m_dSampleRate = view.RC_getSampleRate(); // 4
    const CString configFile = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);

    CString folder; // 5
    if (!quiet) {
        if (s.m_bSkipParameters < 1 && s.m_bShowHints)
            AfxMessageBox(GetLangString(1), MB_OK | MB_ICONINFORMATION | kHelpButton, 100);
        CRoomManagerRecord* record = &s;
        folder =
            SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_REVERBERATION),
                                    s.m_strMeasurementName, record);
        if (folder.IsEmpty())
            return;
    } else if (mode == 3 || mode == 4) {
        // Tested before the fixed folder, so a remote start in mode 3 or 4 also gets its folder
        // from the settings; other remote modes share "autoreport_Test".
        folder = s.CreateRunFolder();
    } else {
        folder = JoinPath(GetAppFolderTree().GetRootPath(), "autoreport_Test");
    }
    if (folder.IsEmpty())
        return;

    view.m_strReportFolder = folder; // 6
    s.m_strReportFolder = folder;
    view.m_strReportName = LastComponent(folder);
    s.m_strMeasurementName = LastComponent(folder);
    s.SaveFlags(configFile, "");

    // These are starting values for mode 1: the window of 1000 ms goes into the room size dialog
    // below and can still be changed there.
    if (mode == 1) { // 7
        s.m_din18041.m_show = 0;
        s.m_nBlockSize = 131072;
        s.m_dTimeWindow = 1000.0;
    }

    if (!quiet && s.m_bSkipParameters < 1) { // 8
        // Mode 5 is left out because the open-loop chirp keeps its own room size, chirp length and
        // window, edited in OnChirpOpenLoopSettings.
        if (mode != 5) {
            CRoomSizeDlg size(&view);
            size.m_nRoomSize = s.m_nRoomSizeId;
            size.m_dTimeWindowMs = std::max(0.0, s.m_dTimeWindow);
            // Cancelling this dialog just keeps the stored values and goes on, whereas cancelling
            // the properties dialog further down ends the start.
            if (size.DoModal() == IDOK) {
                s.SetRoomSize(size.m_nRoomSize);
                s.m_nRoomSizeId = size.m_nRoomSize;
                // Assigned after SetRoomSize, so the window entered in the dialog stands whatever
                // that call sets.
                s.m_dTimeWindow = size.m_dTimeWindowMs;
                s.UpdateTimeWindow();
            }
            // Room size ids from 3 up switch the levelling off. While the flag stays set, the
            // message does not appear again at the next start.
            if (!s.m_bSkipLevelling && s.m_nRoomSizeId >= 3) {
                AfxMessageBox(kLongSequences);
                s.m_bSkipLevelling = 1;
            }
        }
        // SendMessage returns only when the command has been handled, so the properties dialog
        // opens after it.
        view.SendMessage(WM_COMMAND, CSndView::kDIN18041Command, 0);
        CReverbPropertiesDlg properties(&view);
        properties.m_bShowHints = s.m_bShowHints;
        properties.m_bMeasureBackgroundNoise = s.m_bMeasureBackgroundNoise;
        properties.m_dLowestFrequency = s.m_dMinFrequency;
        properties.m_dHighestFrequency = s.m_dMaxFrequency;
        properties.m_dDecayStart = s.m_dDecayStart;
        properties.m_dDecayStop = s.m_dDecayStop;
        // Modal analysis looks at low frequencies: 16 to 1000 Hz is preselected in place of the
        // stored range, while the list itself reaches from 16 to 20000 Hz.
        if (mode == 1) {
            properties.m_dLowerListBound = 16.0;
            properties.m_dUpperListBound = 20000.0;
            properties.m_dLowestFrequency = 16.0;
            properties.m_dHighestFrequency = 1000.0;
        }
        if (properties.DoModal() != IDOK)
            return;
        s.m_bShowHints = properties.m_bShowHints;
        s.m_bMeasureBackgroundNoise = properties.m_bMeasureBackgroundNoise;
        s.m_dMinFrequency = properties.m_dLowestFrequency;
        s.m_dMaxFrequency = properties.m_dHighestFrequency;
        s.m_dDecayStart = properties.m_dDecayStart;
        s.m_dDecayStop = properties.m_dDecayStop;
        // The reset follows the copying, so defaults win over the values just entered, and it
        // precedes the save, so the file receives the defaults.
        if (properties.m_bReset) {
            if (mode == 1)
                s.SetModalAnalysisDefaults();
            else
                s.SetDefaults();
        }
        if (properties.m_bSave)
            s.Save(configFile, "");
    }

    // Needed on every path: a reset, the mode 1 values or a skipped dialog can leave the window
    // changed without an update after it.
    s.UpdateTimeWindow(); // 9
    CreateDirectoryRecursive(folder);
    // The folder has to exist before the settings are written into it.
    s.Save(JoinPath(folder, s.m_strCalibrationFile), "");

    // Asked again because the modal dialogs keep handling messages, so another run may have
    // started while they were open.
    if (view.IsAssistantRunning()) // 10
        return;
    PrepareAssistantParamWindows(view);
    // The callback refers to the shared settings object, not to a local copy, so it still works
    // after this function has returned.
    StartAssistantThread(view, &ThreadProc_Reverb_Report_Chirp, [&s] { s.m_method.m_nRunState = 2; });
}

void OnChirpOpenLoopSettings(CSndView& view) {
    CWizardReverb_settings& s = GetRoomReverbSettings();
    CRoomSizeDlg size(&view);
    size.m_nRoomSize = s.m_openLoop.m_nRoomSizeId;
    size.m_dTimeWindowMs = std::max(0, s.m_openLoop.m_nTimeWindowMs);
    if (size.DoModal() != IDOK)
        return;
    s.m_openLoop.m_nRoomSizeId = size.m_nRoomSize;
    // The chirp length is not entered but follows from the room size; StartTwoChannelChirp sends
    // it to the slave.
    s.m_openLoop.m_nChirpSize = CWizardReverb_settings::BlockSizeForRoomSize(size.m_nRoomSize);
    // The cast cuts the fraction off, so 250.9 ms is kept as 250.
    s.m_openLoop.m_nTimeWindowMs = static_cast<int>(size.m_dTimeWindowMs);
}

void StartRoomReportRun(CSndView& view) {
    CWizardReverb_settings& s = GetRoomReverbSettings();
    CSoundIn* engine = GetSoundIn();
    if (!engine || !engine->CheckSigGen(1)) { // 1
        AfxMessageBox(GetLangString(1000077));
        return;
    }
    CSigGen_settings gen;
    // Defaults come first and the three overrides after them; the other order would lose the
    // overrides.
    gen.SetDefaults();
    gen.m_flag = 0x400;
    gen.m_mode = 6;
    gen.m_mute = 0;
    engine->SendSigGenSettings(gen);
    MinimiseGenerator();
    const bool remote = RemoteRun() > 0;
    if (view.IsAssistantRunning()) { // 2
        if (!remote && AfxMessageBox(GetLangString(3), MB_YESNO | MB_ICONQUESTION) == IDYES)
            view.m_pAssistantState->store(1);
        return;
    }
    s.m_dSampleRate = view.RC_getSampleRate(); // 3
    const CString configFile = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL);

    CString folder; // 4
    if (remote) {
        folder = JoinPath(GetAppFolderTree().GetRootPath(), "autoreport_Test");
    } else {
        if (s.m_bSkipParameters < 1 && s.m_bShowHints)
            AfxMessageBox(GetLangString(1), MB_OK | MB_ICONINFORMATION | kHelpButton, 100);
        CRoomManagerRecord* record = &s;
        folder =
            SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_REVERBERATION),
                                    s.m_strMeasurementName, record);
        if (folder.IsEmpty())
            return;
    }
    // The run reads its mode and remote flag from the method record, as the chirp run does.
    s.m_method.m_nMethod = 2;
    // RemoteRun is read again to keep its number, since the flag above holds just whether it was
    // positive.
    s.m_method.m_nSubtype = remote ? RemoteRun() : 0;
    s.m_nMeasurementMethod = 2;
    s.m_nMeasurementSubtype = 2;

    view.m_strReportFolder = folder; // 5
    s.m_strReportFolder = folder;
    view.m_strReportName = LastComponent(folder);
    s.m_strMeasurementName = LastComponent(folder);
    s.SaveFlags(configFile, "");
    // Set after SaveFlags, so that call still sees the previous levelling choice.
    s.m_bSkipLevelling = 1;

    if (s.m_bSkipParameters < 1) { // 6
        // The command goes out for a remote start too; just the properties dialog is kept for
        // local ones.
        view.SendMessage(WM_COMMAND, CSndView::kDIN18041Command, 0);
        if (!remote) {
            CReverbPropertiesDlg properties(&view);
            properties.m_bShowHints = s.m_bShowHints;
            properties.m_bMeasureBackgroundNoise = s.m_bMeasureBackgroundNoise;
            properties.m_dLowestFrequency = s.m_dMinFrequency;
            properties.m_dHighestFrequency = s.m_dMaxFrequency;
            properties.m_dDecayStart = s.m_dDecayStart;
            properties.m_dDecayStop = s.m_dDecayStop;
            if (properties.DoModal() != IDOK)
                return;
            s.m_bShowHints = properties.m_bShowHints;
            s.m_bMeasureBackgroundNoise = properties.m_bMeasureBackgroundNoise;
            s.m_dMinFrequency = properties.m_dLowestFrequency;
            s.m_dMaxFrequency = properties.m_dHighestFrequency;
            s.m_dDecayStart = properties.m_dDecayStart;
            s.m_dDecayStop = properties.m_dDecayStop;
            if (properties.m_bReset) {
                s.SetDefaults();
                // The defaults would undo the run's own method and folder.
                s.m_method.m_nMethod = 2;
                // Zero is right here because this branch is reached by local starts only.
                s.m_method.m_nSubtype = 0;
                s.m_nMeasurementMethod = 2;
                s.m_nMeasurementSubtype = 2;
                s.m_strReportFolder = folder;
                s.m_bSkipLevelling = 1;
            }
            if (properties.m_bSave)
                s.Save(configFile, "");
        }
    }

    s.UpdateTimeWindow(); // 7
    CreateDirectoryRecursive(folder);
    s.Save(JoinPath(folder, s.m_strCalibrationFile), "");

    if (view.IsAssistantRunning()) // 8
        return;
    view.m_ParamViews.RemoveAll();
    StartAssistantThread(view, &ThreadProc_Reverb_Report_Room);
}

void StartTwoChannelChirp(CSndView& view) {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    if (!CSndView::IsMultiInstanceMaster() || !app) { // 1
        AfxMessageBox("Diese Messung funktioniert nur im 2-Kanal Betrieb.\nEs wurde nur ein kanal erkannt.");
        return;
    }
    // The slave program has to be up before the LAN commands below can reach it.
    if (app->StartSlavesAndWait() < 0) // 2
        return;
    CWizardReverb_settings& s = GetRoomReverbSettings();
    constexpr int kSlave = 1;
    // The slave is stopped while its chirp length and sample rate change, then started again; it
    // gets this view's rate so that both channels are measured alike.
    cmdLAN_Stop(kSlave); // 3
    if (getLAN_viewCount(kSlave) > 1)
        cmdLAN_command(kSlave, 33094);
    cmdLAN_set_OpenLoopChirpsize(kSlave, s.m_openLoop.m_nChirpSize);
    cmdLAN_setSampleRate(kSlave, view.RC_getSampleRate());
    cmdLAN_Start(kSlave);
    if (WaitForLANSlaveReady(kSlave) < 0) // 4
        return;
    // Must be set before the run: OnChirpMeasurementFinished compares the two channels only while
    // this is nonzero.
    s.m_openLoop.m_nTwoChannelPending = 1; // 5
    cmdLAN_run_OpenLoop_slave(kSlave);
    // Mode 3 is quiet, so no folder or parameter question holds up this run once the slave's has
    // begun.
    StartChirpRun(view, 3);
}
