/*
 * Starts the impulse or the noise report run from a view command. Both commands share one
 * function, which checks the generator, offers to stop a run in progress, settles the folder,
 * takes the user through the settings dialogs, saves the settings and only then starts the thread.
 * The shared reverberation settings carry the choices over to the run, so they have to be complete
 * before the thread begins. Leaving at an earlier step starts nothing.
 */
#include "room_projects/runs/room_report_commands.h"

#include <algorithm>

#include "common/controls/measurement_folders.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "platform/system/message_box.h"
#include "room/reverb_properties_dlg.h"
#include "room/room_size_report_dlg.h"
#include "room/windows/assistant_run.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/runs/impulse_report_run.h"
#include "room_projects/runs/noise_report_run.h"
#include "texts/lang_string.h"
#include "view/param_view_manager.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

constexpr UINT kHelpButton = 0x4000;
constexpr char kLongSequences[] =
    "Bei langen Mess-Sequenzen wird die automatische Signal-Überprüfung abgeschaltet.";
constexpr int kLevelParameter = 8;
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x00FF00;

// Without an application neighbour the run counts as interactive, so folder and stop questions are
// asked.
bool AutomaticRun() {
    const CViewAppNeighbour* app = GetViewAppNeighbour();
    return app && app->GetAutomaticRun() != 0;
}

// Takes both kinds of slash and ignores trailing ones: "data/Hall/" gives "Hall". A name without a
// slash comes back whole, and a lone "/" gives an empty string.
CString LastComponent(const CString& folder) {
    CString f = folder;
    while (f.GetLength() > 1 && (f.Right(1) == "/" || f.Right(1) == "\\"))
        f = f.Left(f.GetLength() - 1);
    const int slash = std::max(f.ReverseFind('/'), f.ReverseFind('\\'));
    return slash >= 0 ? f.Mid(slash + 1) : f;
}

// The room size, DIN 18041 and properties dialogs; false when the properties were cancelled.
bool SettingsDialogs(CSndView& view, CWizardReverb_settings& s, const CString& configFile) {
    // Cancelling this dialog only keeps the old room size; the sequence goes on to the next
    // dialog.
    CRoomSizeRTDlg size(&view);
    size.m_nRoomSize = s.m_nRoomSizeId;
    if (size.DoModal() == IDOK) {
        s.SetRoomSize(size.m_nRoomSize);
        s.m_nRoomSizeId = size.m_nRoomSize;
    }
    if (!s.m_bSkipLevelling && s.m_nRoomSizeId >= 3) {
        AfxMessageBox(kLongSequences);
        s.m_bSkipLevelling = 1;
    }
    // SendMessage returns only after the command has been handled, so the properties dialog isn't
    // opened before that.
    view.SendMessage(WM_COMMAND, CSndView::kDIN18041Command, 0);
    CReverbPropertiesDlg properties(&view);
    properties.m_dLowestFrequency = s.m_dMinFrequency;
    properties.m_dHighestFrequency = s.m_dMaxFrequency;
    properties.m_dDecayStart = s.m_dDecayStart;
    properties.m_dDecayStop = s.m_dDecayStop;
    properties.m_bShowHints = s.m_bShowHints;
    properties.m_bMeasureBackgroundNoise = s.m_bMeasureBackgroundNoise;
    properties.m_bSave = 0;
    properties.m_bReset = 0;
    if (properties.DoModal() != IDOK)
        return false;
    s.m_dMinFrequency = properties.m_dLowestFrequency;
    s.m_dMaxFrequency = properties.m_dHighestFrequency;
    s.m_dDecayStart = properties.m_dDecayStart;
    s.m_dDecayStop = properties.m_dDecayStop;
    s.m_bShowHints = properties.m_bShowHints;
    s.m_bMeasureBackgroundNoise = properties.m_bMeasureBackgroundNoise;
    // The reset comes after the dialog's values were taken over and so wins against them; with
    // both flags set, the file saved below holds the defaults.
    if (properties.m_bReset)
        s.SetDefaults();
    if (properties.m_bSave)
        s.Save(configFile, "");
    return true;
}

void StartRoomReport(CSndView& view, bool impulse) {
    CWizardReverb_settings& s = GetRoomReverbSettings();
    const bool automatic = AutomaticRun();
    const CString configFile = GetAppFolderTree().GetPath(FILE_DEFAULT_CAL); // 1

    if (impulse) { // 2
        // The impulse run needs no generator and ignores the result, while the noise run can't do
        // without one and ends with a message.
        view.CheckSigGen(0);
    } else if (!view.CheckSigGen(1)) {
        MessageBox(view.GetSafeHwnd(), GetLangString(1000077), "Error", MB_OK);
        return;
    }
    // Giving the command again during a run is how the user stops it: a yes stores 1 in the
    // assistant's state. An automatic run leaves the running one alone.
    if (view.IsAssistantRunning()) { // 3
        if (!automatic && AfxMessageBox(GetLangString(3), MB_YESNO | MB_ICONQUESTION) == IDYES)
            view.m_pAssistantState->store(1);
        return;
    }

    CString folder; // 4
    if (automatic) {
        folder = JoinPath(GetAppFolderTree().GetRootPath(), "autoreport_Test");
    } else {
        const CString root = GetAppFolderTree().GetPath(FOLDER_REVERBERATION);
        if (impulse) {
            if (s.m_bSkipParameters == 0 && s.m_bShowHints)
                AfxMessageBox(GetLangString(26), MB_OK | MB_ICONINFORMATION | kHelpButton, 100);
            s.m_nMeasurementMethod = 0;
            CRoomManagerRecord* record = &s;
            folder = SelectMeasurementFolder(GetLangString(1000018), root, s.m_strMeasurementName, record);
        } else {
            if (s.m_bShowHints)
                AfxMessageBox(GetLangString(27), MB_OK | MB_ICONINFORMATION | kHelpButton, 103);
            s.m_nMeasurementMethod = 1;
            folder = AskNewMeasurementFolder(GetLangString(1000018), root, s.m_strMeasurementName);
        }
    }
    // An empty folder means the user cancelled; the command ends before the flags are saved or a
    // folder is created.
    if (folder.IsEmpty())
        return;

    view.m_strReportFolder = folder; // 5
    s.m_strReportFolder = folder;
    // The name follows the folder actually chosen, which may differ from the name proposed in the
    // dialog.
    s.m_strMeasurementName = LastComponent(folder);
    if (impulse)
        s.m_nMeasurementMethod = 0;
    s.SaveFlags(configFile, ""); // 6

    // Cancelling the properties dialog ends the command here, before the measurement folder is
    // created.
    if (s.m_bSkipParameters == 0 && !(impulse && automatic)) // 7
        if (!SettingsDialogs(view, s, configFile))
            return;

    CreateDirectoryRecursive(folder); // 8
    // Written after the dialogs, so the copy in the measurement folder holds the values this run
    // works with; the folder has to exist by now.
    s.Save(JoinPath(folder, s.m_strCalibrationFile), "");

    // Checked a second time because the modal dialogs keep handling messages, and another run may
    // have been started in the meantime.
    if (view.IsAssistantRunning()) // 9
        return;
    // The bar set up next for the noise run is provisional, green from -40 to -6;
    // NoiseRun::Excitation sets new limits on the same window once the background level is known.
    PrepareAssistantParamWindows(view);
    if (!impulse)
        SetUpAssistantBar(view, view.m_ParamViews.GetWindow(0), kLevelParameter, 0, -90.0, 0.0,
                          {{-200.0, -40.0, kRed}, {-40.0, -6.0, kGreen}, {-6.0, 1000.0, kRed}});
    // The run works on the view itself and not on a copy, so the view has to outlive the thread.
    StartAssistantThread(view, impulse ? &ThreadProc_Reverb_Report_Impulse : &ThreadProc_Reverb_Report_Noise);
}

} // namespace

void CRoomReportCommands::OnReverbImpulseReport(CSndView& view) {
    StartRoomReport(view, true);
}

void CRoomReportCommands::OnReverbNoiseReport(CSndView& view) {
    StartRoomReport(view, false);
}
