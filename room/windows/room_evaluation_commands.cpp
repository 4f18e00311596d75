/*
 * Dispatches the view's room evaluation commands and keeps their menu items up to date. The
 * command handler carries out short actions directly and passes longer work to the report jobs
 * object, the averaging function or the evaluation function, each of which may be absent. Its
 * return value says that the id belongs here, not that anything was done. The update handler
 * covers the same ids, so an id added to one switch has to be added to the other.
 */
#include "room/windows/room_evaluation_commands.h"

#include <algorithm>
#include <iterator>

#include "common/controls/measurement_folders.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "room/din18041_limits.h"
#include "room/din18041_persons_dlg.h"
#include "room/din18041_room_group_dlg.h"
#include "room/din3382_3_dlg.h"
#include "room/din3382_evaluation.h"
#include "room/impulse_averaging.h"
#include "room/room_chart_neighbour.h"
#include "room/sti_analyzer.h"
#include "room/windows/no_impulse_response_message.h"
#include "room/windows/room_report_jobs.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// kDisplaySTICommand is only sent to the view after an analysis; neither switch below handles it.
constexpr UINT kSTICommand = 32953, kDisplaySTICommand = 32824;
constexpr UINT kAverageCommand = 32972;
constexpr UINT kRoomManagerReverb = 33120, kRoomManagerLevel = 33150;
constexpr UINT kPersons = 33211, kRoomGroup = 33212;
constexpr UINT kVersion2004 = 33227, kVersion2016 = 33228, kShowLimits = 33229;
constexpr UINT kDIN3382Evaluation = 33181, kDIN3382Calculation = 33234;
constexpr UINT kImpulseReport = 32948, kBandReportOctave = 33178, kBandReportThird = 32993,
               kOctaveDecay = 32997;
constexpr int kTextSeriesFolder = 1000017, kTextNoSeries = 20, kTextImpulseReport = 1000119;
constexpr char kAverageFolder[] = "average";
constexpr int kSTIMinimumSize = 65536;
constexpr char kSTITooShort[] = "Impulse response size must be larger than 65536 for STI measurement.";
constexpr char kLimitChart[] = "Din18041_2015_limits.png";
constexpr double kLimitCentres[] = {63,  80,   100,  125,  160,  200,  250,  315,  400,  500,  630,
                                    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};

// One dialog serves both the reverberation and the level record; it gets a pointer to the record
// itself, which therefore has to outlive the modal call.
void OpenRoomManager(CSndView& view, CRoomManagerRecord& places) {
    CMeasurementPositionsDlg dlg(&view);
    dlg.m_nMode = 2;
    dlg.m_pRoomManager = &places;
    dlg.DoModal();
}

// The average of the saved responses of a series folder's sub-folders, loaded and reported.
void AverageSavedResponses(CSndView& view, const CWizardReverb_settings& reverb) {
    const AverageImpulseResponsesFunc average = GetAverageImpulseResponses();
    if (!average)
        return;
    const CString series = BrowseForFolder(GetLangString(kTextSeriesFolder), view.m_strReportFolder, 0);
    if (series.IsEmpty())
        return;
    const int result = average(series);
    if (result < 0) { // -1, -2, -3: the composed texts 20, 21, 22
        // Codes below -3 have no text here and end the command silently; -2, for example, gives 20
        // - 1 + 2 = 21.
        if (result >= -3)
            AfxMessageBox(GetLangString(kTextNoSeries - 1 - result));
        return;
    }
    view.m_strReportName = GetLangString(kTextImpulseReport);
    // The folder and name are set in the view because the report job started below takes both from
    // there; the averaged response is read from the sub-folder "average".
    view.m_strReportFolder = series + "/" + kAverageFolder;
    if (view.LoadImpulseResponseWave(view.m_strReportFolder + "/" + reverb.m_strImpulseFile, 0, 0) <= 0)
        return;
    std::fill(std::begin(view.m_nIRSwitch), std::end(view.m_nIRSwitch), 0);
    view.StartControlThread(CSndView::CONTROL_JOB_IR_REPORT);
}

} // namespace

void RunSTIOfImpulseResponse(CSndView& view) {
    // The size test uses the padded buffer count, while the analysis below gets the response's own
    // length, so a short response passes once it is padded to at least 65536 samples.
    const int padded = view.m_IRBuffer.data ? view.m_IRBuffer.count : 0;
    if (padded <= 0) {
        ShowNoImpulseResponseMessage();
        return;
    }
    if (padded < kSTIMinimumSize) {
        AfxMessageBox(kSTITooShort);
        return;
    }
    CSTIAnalyzer& analyzer = view.GetSTIAnalyzer();
    // The analyzer is the view's own, so its table is set again before each run, and the display
    // command sent last finds the new result in it.
    analyzer.snr = CSndView::GetSTISnrTable();
    analyzer.AnalyzeImpulseResponse(view.m_pIRData, view.m_nIRLength, static_cast<int>(view.m_dIRSampleRate));
    view.SendMessage(WM_COMMAND, kDisplaySTICommand);
}

int WriteDIN18041LimitChart(const CString& path, const CDIN18041_2016& room) {
    CRoomChartNeighbour* charts = GetRoomChartNeighbour();
    if (!charts)
        return 0;
    // The count follows the centre table, so adding a centre there resizes the arrays and the
    // chart together.
    constexpr int n = static_cast<int>(std::size(kLimitCentres));
    float f[n], lower[n], upper[n];
    for (int i = 0; i < n; ++i) {
        f[i] = static_cast<float>(kLimitCentres[i]);
        lower[i] = static_cast<float>(room.GetMinLimit(kLimitCentres[i]));
        upper[i] = static_cast<float>(room.GetMaxLimit(kLimitCentres[i]));
    }
    // These pointers refer to arrays in this stack frame and are valid only until this function
    // returns.
    const float* values[2] = {lower, upper};
    const CString names[2] = {"18041 min ", "18041 max "};
    return charts->createRT60ChartPNG(path, f, values, names, 2, n, "DIN18041:2016");
}

bool OnRoomEvaluationCommand(CSndView& view, UINT id, CWizardReverb_settings& reverb) {
    CDIN18041_limits& din = reverb.m_din18041;
    switch (id) {
    case kSTICommand:
        RunSTIOfImpulseResponse(view);
        return true;
    case kImpulseReport:
    case kBandReportOctave:
    case kBandReportThird:
    case kOctaveDecay: {
        CRoomReportJobs* jobs = GetRoomReportJobs();
        if (!jobs)
            return true;
        // One check serves all four reports, so no job is started here without a response.
        if (!(view.m_IRBuffer.data && view.m_IRBuffer.count > 0)) {
            ShowNoImpulseResponseMessage();
            return true;
        }
        if (id == kImpulseReport)
            jobs->StartImpulseReport(view);
        else if (id == kOctaveDecay)
            jobs->StartOctaveDecayOverlays(view);
        else
            jobs->StartBandReport(view, id == kBandReportOctave ? 1 : 3);
        return true;
    }
    case kAverageCommand:
        AverageSavedResponses(view, reverb);
        return true;
    case kRoomManagerReverb:
        OpenRoomManager(view, reverb);
        return true;
    case kRoomManagerLevel:
        OpenRoomManager(view, GetLevelWizardSettings());
        return true;
    case kVersion2004:
        // Choosing the edition that is already set switches to the other one, so the two items act
        // as one toggle: 2004 chosen twice from 2016 gives 2004 and then 2016 again.
        din.m_version = din.m_version == CDIN18041_limits::kVersion2004 ? CDIN18041_limits::kVersion2016
                                                                        : CDIN18041_limits::kVersion2004;
        return true;
    case kVersion2016:
        din.m_version = din.m_version == CDIN18041_limits::kVersion2016 ? CDIN18041_limits::kVersion2004
                                                                        : CDIN18041_limits::kVersion2016;
        return true;
    case kShowLimits:
        din.m_show = din.m_show ? 0 : 1;
        // Switching the display on also selects 2016, whatever edition was set; switching it off
        // leaves the edition alone.
        if (din.m_show)
            din.m_version = CDIN18041_limits::kVersion2016;
        return true;
    case kPersons: {
        CDIN18041_2016 calculator; // an empty persons array; nothing is kept
        CDIN18041PersonsDlg dlg(calculator, &view);
        dlg.DoModal();
        return true;
    }
    case kRoomGroup: {
        // A separate room just for the chart: the group chosen here does not reach the stored DIN
        // 18041 settings.
        CDIN18041_2016 room;
        CDIN18041RoomGroupDlg dlg(room, &view);
        if (dlg.DoModal() != IDOK)
            return true;
        CString path = GetAppFolderTree().GetPath(FOLDER_TEMP);
        if (path.Right(1) != "/")
            path += "/";
        path += kLimitChart;
        if (WriteDIN18041LimitChart(path, room))
            ShellOpen(path);
        return true;
    }
    case kDIN3382Evaluation: {
        CDIN3382_3Dlg dlg(&view);
        dlg.DoModal();
        return true;
    }
    case kDIN3382Calculation:
        // Without the evaluation of the room-acoustics projects nothing happens.
        if (const DIN3382EvaluationFunc evaluation = GetDIN3382Evaluation())
            evaluation(&view);
        return true;
    default:
        return false;
    }
}

bool OnUpdateRoomEvaluationCommand(CSndView& view, CCmdUI* pCmdUI, const CWizardReverb_settings& reverb) {
    (void)view;
    const CDIN18041_limits& din = reverb.m_din18041;
    switch (pCmdUI->m_nID) {
    case kAverageCommand:
        // Matches the early return of the averaging command, which does nothing without this
        // function.
        pCmdUI->Enable(GetAverageImpulseResponses() ? TRUE : FALSE);
        return true;
    case kVersion2004:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(din.m_version == CDIN18041_limits::kVersion2004 ? 1 : 0);
        return true;
    case kVersion2016:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(din.m_version == CDIN18041_limits::kVersion2016 ? 1 : 0);
        return true;
    case kShowLimits:
        pCmdUI->Enable(TRUE);
        pCmdUI->SetCheck(din.m_show ? 1 : 0);
        return true;
    case kImpulseReport:
    case kBandReportOctave:
    case kBandReportThird:
    case kOctaveDecay:
        // Depends only on the jobs object: without a response the item stays enabled and the
        // command shows the message instead.
        pCmdUI->Enable(GetRoomReportJobs() ? TRUE : FALSE);
        return true;
    case kSTICommand:
    case kRoomManagerReverb:
    case kRoomManagerLevel:
    case kPersons:
    case kRoomGroup:
    case kDIN3382Evaluation:
    case kDIN3382Calculation:
        // No condition is needed, because these commands open a dialog, report a missing response
        // themselves, or do nothing without their function.
        pCmdUI->Enable(TRUE);
        return true;
    default:
        return false;
    }
}
