// CSndView: the view's tool and service commands — its owned windows, the service-menu rules, the
// generator link ratio, the smoothing box, the custom-report information, the histogram and VST host
// dialogs, and the dialogs of the calibration, room-acoustics, generator and logging neighbours.
#include "audio/vst_host.h"
#include "common/controls/file_choosers.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "dialogs/histogram_curve_select_dlg.h"
#include "dialogs/histogram_settings_dlg.h"
#include "dialogs/page_setup_dlg.h"
#include "engine/engine_instance.h"
#include "engine/engine_waterfall_window.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/sig_gen_commands.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/frame_wnd.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"
#include "view/view_tool_dialogs_neighbour.h"

namespace {

// The smoothing box's entries and their values (1024: "other").
struct SmoothingEntry {
    const char* text;
    // Positive values below 256 are copied into m_dSmoothingOctaves, so 3 stands for "1/3". The
    // values -1 and 1024 are markers and never reach that field.
    int value;
};
// The order is part of the contract: SmoothingEntryOf returns an index into this table and takes
// the first entry as "off" and the last as "other". New widths belong between these two, and the
// box has to list its entries in the same order for the index to fit.
constexpr SmoothingEntry kSmoothing[] = {{"off", -1},  {"1/1", 1},   {"1/3", 3},
                                         {"1/6", 6},   {"1/10", 10}, {"1/12", 12},
                                         {"1/24", 24}, {"1/32", 32}, {"other", 1024}};

constexpr int kOffText = 1000028;
constexpr int kOtherText = 1000181;
constexpr UINT kLinkByDifference = 32924;

// False means that the window does not exist, not that it was hidden. OnShowPerformanceMonitor
// relies on this to fall back to other views; for the other commands a missing window just means
// that nothing happens.
bool ShowIfOwned(CWnd* w) {
    if (!w || !w->GetSafeHwnd())
        return false;
    w->ShowWindow(SW_SHOW);
    return true;
}

} // namespace

void CSndView::OnShowMeasurements1() {
    ShowIfOwned(m_pOwned[VIEW_WND_MEASUREMENTS1]);
}

void CSndView::OnShowMeasurements2() {
    ShowIfOwned(m_pOwned[VIEW_WND_MEASUREMENTS2]);
}

void CSndView::OnShowRoomWindow() {
    ShowIfOwned(m_pOwned[VIEW_WND_ROOM]);
}

void CSndView::OnShowPerformanceMonitor() {
    if (ShowIfOwned(m_pOwned[VIEW_WND_PERFORMANCE]))
        return;
    // A view without a monitor shows those of the other views of its document.
    CSndDoc* doc = GetDocument();
    if (!doc)
        return;
    // The loop does not stop at the first hit, so every other view of the document that has a
    // monitor shows it. Keys without a view, or with a view of another class, fail the cast and
    // are skipped.
    for (int key = 0; key < CSndDoc::MAX_VIEWS; ++key)
        if (auto* other = dynamic_cast<CSndView*>(doc->findView(key)))
            if (other != this)
                ShowIfOwned(other->m_pOwned[VIEW_WND_PERFORMANCE]);
}

void CSndView::OnShowServerStress() {
    ShowIfOwned(m_pOwned[VIEW_WND_SERVER_STRESS]);
}

void CSndView::OnUpdateServiceCommand(CCmdUI* pCmdUI) {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    // Without the application object the command is disabled, the same as with the flag off.
    pCmdUI->Enable(app && app->GetServiceMenuFlag() ? TRUE : FALSE);
}

void CSndView::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(TRUE);
}

// Leaves the item's enabled and checked state as it stands.
void CSndView::OnUpdateNothing(CCmdUI*) {}

void CSndView::OnCustomReportInfo() {
    AfxMessageBox("Custom measurement reports are made to order by Quorvex.\n"
                  "Please ask Quorvex for a report made for your measurements.",
                  MB_ICONINFORMATION);
}

// Returns the index of the box entry for the engine's smoothing state. The comparison is exact,
// which works because ApplySmoothingChoice stores the table's own whole numbers: 12 gives index 5,
// while 5 matches no entry and gives 8, "other".
int CSndView::SmoothingEntryOf(int on, double octaves) {
    if (!on)
        return 0;
    constexpr int count = static_cast<int>(sizeof kSmoothing / sizeof kSmoothing[0]);
    for (int i = 1; i < count - 1; ++i)
        if (kSmoothing[i].value == octaves)
            return i;
    return count - 1;
}

LRESULT CSndView::OnGeneratorLinkRatio(WPARAM wParam, LPARAM lParam) {
    // The ratio arrives as numerator and denominator because a message carries only integers: 3
    // and 2 give 1.5. A denominator of 0 keeps the previous ratio. WPARAM is unsigned, so the
    // numerator must not be negative.
    if (lParam != 0)
        m_dGeneratorLinkRatio = static_cast<double>(wParam) / static_cast<double>(lParam);
    return 0;
}

void CSndView::ApplySmoothingChoice(const CString& text) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    for (const SmoothingEntry& e : kSmoothing) {
        // The box shows the first and the last name translated.
        const CString shown = e.value == 1024 ? GetLangString(kOtherText)
                              : e.value == -1 ? GetLangString(kOffText)
                                              : CString(e.text);
        // Either spelling is accepted, so a caller can pass "off" or "other" whatever the
        // program's language. Text that matches no entry changes nothing.
        if (text != shown && text != e.text)
            continue;
        if (e.value > 0) {
            engine->m_bSmoothing = 1;
            // "other" switches smoothing on but keeps the width already set, since 1024 is only a
            // marker. After "1/12" the engine therefore goes on with 12. "off" keeps the width as
            // well.
            if (e.value < 256)
                engine->m_dSmoothingOctaves = e.value;
        } else {
            engine->m_bSmoothing = 0;
        }
        return;
    }
}

LRESULT CSndView::OnSmoothingBoxChanged(WPARAM wParam, LPARAM) {
    // The sender passes the box's window handle in wParam. The choice is read as text, not as a
    // selection index, so ApplySmoothingChoice can serve other callers too.
    CWnd* box = CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
    if (!box || !box->GetSafeHwnd())
        return 0;
    CString text;
    box->GetWindowText(text);
    ApplySmoothingChoice(text);
    return 0;
}

void CSndView::OnPageSetup() {
    if (!m_pSettings)
        return;
    CPageSetupDlg dlg(this);
    // The dialog edits copies, so leaving it with anything but OK changes no setting.
    dlg.m_nPrintAnnotations = m_pSettings->printAnnotations;
    dlg.m_strAnnotation = m_pSettings->printAnnotation;
    dlg.m_strWindowTitle = m_pSettings->windowTitle;
    if (dlg.DoModal() != IDOK)
        return;
    m_pSettings->printAnnotations = dlg.m_nPrintAnnotations;
    m_pSettings->printAnnotation = dlg.m_strAnnotation;
    m_pSettings->windowTitle = dlg.m_strWindowTitle;
    // Shows the new title at once. The next OnTitleTick composes the caption again from the stored
    // title together with the room and section, which also covers an empty title.
    if (!dlg.m_strWindowTitle.IsEmpty())
        if (CFrameWnd* frame = GetParentFrame())
            if (frame->GetSafeHwnd())
                frame->SetWindowText(dlg.m_strWindowTitle);
}

// All generator settings sent through the view pass here, so that it can remember the last values.
// They are kept even when there is no engine, in which case the result is 0.
LRESULT CSndView::SetSigGen(CSigGen_settings& settings) {
    m_dLastGeneratorFrequency = settings.m_frequency;
    // m_flag carries more than the command, hence the mask. The volume is remembered only for the
    // three commands listed; with another command m_volume is ignored here, so that it cannot
    // replace the last real level. The frequency is taken from every call.
    const int command = settings.m_flag & SG_CMD_MASK;
    if (command == SG_CMD_SET_ALL || command == SG_CMD_MODE_MUTE_LEVEL || command == SG_CMD_MUTE_LEVEL)
        m_dLastGeneratorVolume = settings.m_volume;
    CSoundIn* engine = GetSoundIn();
    return engine ? engine->SetSigGen(settings, GetSafeHwnd()) : 0;
}

BOOL CSndView::CheckSigGen(int start) {
    CSoundIn* engine = GetSoundIn();
    return engine ? engine->CheckSigGen(start) : FALSE;
}

void CSndView::OnTrackingLevel() {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    CGeneratorMatrix* matrix = windows ? windows->GetGeneratorMatrix() : nullptr;
    if (!matrix)
        return;
    CCalibrationRefLevelDlg dlg(this);
    dlg.m_strCaption = "Tracking level";
    dlg.m_strLabel = "Level";
    dlg.m_strUnit = "mV";
    // The dialog opens with 500 each time, not with the level now in use. Its minimum lies above
    // 0, so a zero level is outside the range given to it.
    dlg.m_dMinimum = 1e-9;
    dlg.m_dMaximum = 10000.0;
    dlg.m_dValue = 500.0;
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog works in mV and the matrix takes V: 500 becomes 0.5. The window is refreshed
    // afterwards so that it shows the new level. No test of windows is needed, because matrix can
    // only be non-null if windows is.
    matrix->SetOutputVoltage(dlg.m_dValue / 1000.0);
    windows->RefreshGeneratorWindow();
}

void CSndView::ToggleGeneratorLink(int mode) {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    CGeneratorMatrix* matrix = windows ? windows->GetGeneratorMatrix() : nullptr;
    if (!matrix)
        return;
    // Choosing the active mode again unlinks the generators and leaves the master as it is.
    // Choosing the other mode switches straight over, for example from 1 to 2 without passing
    // through 0, and makes generator 0 the master.
    if (matrix->m_linkMode == mode) {
        matrix->m_linkMode = 0;
        return;
    }
    matrix->m_linkMode = mode;
    matrix->SetMaster(0);
}

void CSndView::OnUpdateGeneratorLink(CCmdUI* pCmdUI) {
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    CGeneratorMatrix* matrix = windows ? windows->GetGeneratorMatrix() : nullptr;
    // Any id other than kLinkByDifference counts as mode 1, so this handler suits only the two
    // link commands. At most one of them is checked, because the matrix holds a single mode.
    const int mode = pCmdUI->m_nID == kLinkByDifference ? 2 : 1;
    pCmdUI->SetCheck(matrix && matrix->m_linkMode == mode ? 1 : 0);
}

// --- the waterfall and program wrappers

void CSndView::NotifyWaterfall(int value) {
    CSoundIn* engine = GetSoundIn();
    // Both tests are needed: the flag says whether the waterfall is in use, and the pointer may
    // still be null.
    if (engine && engine->m_bWaterfallInUse && engine->m_pWaterfall)
        engine->m_pWaterfall->Pause(value);
}

void CSndView::RestartProgram() {
    if (CViewAppNeighbour* app = GetViewAppNeighbour())
        app->RestartProgram();
}

// --- dialogs of the engine's analysers and of the neighbours

void CSndView::OnHistogramMode() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CHistogramCurveSelectDlg dlg(this);
    // The first histogram stands for all of them in the dialog; OK then writes the choice to each,
    // which also brings differing kinds into line.
    dlg.m_nCurve = engine->m_PulseHistogram[0].m_nDisplayKind;
    if (dlg.DoModal() != IDOK)
        return;
    for (CPulseHistogram& h : engine->m_PulseHistogram)
        h.m_nDisplayKind = dlg.m_nCurve;
}

void CSndView::OnHistogramConfig() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CPulseHistogram& first = engine->m_PulseHistogram[0];
    CHistogramSettingsDlg dlg(this);
    dlg.m_dAutoScale = first.m_dThresholdFactor;
    dlg.m_dCaptureTime = first.m_dTimeLimit;
    dlg.m_nPoints = first.m_nLengthBins;
    dlg.m_dRmsThreshold = first.m_dMinSwing;
    // The dialog shows milliseconds and the field holds seconds, so 0.02 appears as 20 and is
    // divided by 1000 again after OK.
    dlg.m_dTimeWindowMs = first.m_dFourth * 1000.0;
    if (dlg.DoModal() != IDOK)
        return;
    first.m_dThresholdFactor = dlg.m_dAutoScale;
    first.m_dTimeLimit = dlg.m_dCaptureTime;
    first.m_nLengthBins = dlg.m_nPoints;
    // The dialog has one number of points for both bin counts. It is filled from the length bins,
    // so a differing distance count is replaced on OK.
    first.m_nDistanceBins = dlg.m_nPoints;
    first.m_dMinSwing = dlg.m_dRmsThreshold;
    first.m_dFourth = dlg.m_dTimeWindowMs / 1000.0;
    // The second channel detects its pulses with the same thresholds.
    CPulseHistogram& second = engine->m_PulseHistogram[1];
    second.m_dThresholdFactor = first.m_dThresholdFactor;
    second.m_dMinSwing = first.m_dMinSwing;
    // Both histograms are reset only after all their settings are in place, so neither starts
    // again with a mix of old and new values.
    for (CPulseHistogram& h : engine->m_PulseHistogram)
        h.reset();
}

void CSndView::OnVSTHost() {
    if (CSoundIn* engine = GetSoundIn())
        engine->m_VSTHost.DoModal();
}

void CSndView::OnExtractWaveFileList() {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    // Tested here as well as in the update handler, since a command message can arrive without the
    // menu item having been updated first. An empty path below means that no file was chosen.
    if (!logger || !logger->HasWaveFileListExtraction())
        return;
    const CString path = AskOpenSplFileName("");
    if (!path.IsEmpty())
        logger->ExtractWaveFileList(path);
}

void CSndView::OnUpdateExtractWaveFileList(CCmdUI* pCmdUI) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    pCmdUI->Enable(logger && logger->HasWaveFileListExtraction() ? TRUE : FALSE);
}

// Each group of dialogs is asked whether it exists before it is opened. The same grouping appears
// in OnUpdateToolDialog, so a new command has to be added to both switches: without an entry there
// its item stays disabled, and without one here it does nothing.
void CSndView::OnToolDialog(UINT id) {
    CViewToolDialogsNeighbour* dialogs = GetViewToolDialogsNeighbour();
    if (!dialogs)
        return;
    switch (id) {
    case kReverbPropertiesCommand:
    case kReverbAdvancedCommand:
        // The counter moves only when the dialog reports success, so a cancelled dialog does not
        // count as a change of settings. Both commands share one dialog call, and the flag selects
        // the advanced form.
        if (dialogs->HasReverbDialogs() &&
            dialogs->RunReverbPropertiesDialog(this, id == kReverbAdvancedCommand))
            ++m_nSettingsChangeCounter;
        break;
    case kDIN18041Command:
        if (dialogs->HasDIN18041Dialogs())
            dialogs->RunDIN18041Settings(this);
        break;
    case kGeneratorVolumeCommand:
        if (dialogs->HasGeneratorDialogs())
            dialogs->RunGeneratorVolumeDialog(this, -85.0, 35.0, m_dGeneratorLinkRatio);
        break;
    case kGeneratorMatrixCommand:
        if (dialogs->HasGeneratorDialogs())
            dialogs->RunGeneratorMatrixDialog(this);
        break;
    case kGeneratorLevelCommand:
        if (dialogs->HasGeneratorDialogs())
            dialogs->ShowGeneratorLevelWindow();
        break;
    default:
        break;
    }
}

void CSndView::OnUpdateToolDialog(CCmdUI* pCmdUI) {
    CViewToolDialogsNeighbour* dialogs = GetViewToolDialogsNeighbour();
    // Starts as false, so an unknown id or a missing dialogs object leaves the item disabled.
    bool on = false;
    if (dialogs) {
        switch (pCmdUI->m_nID) {
        case kReverbPropertiesCommand:
        case kReverbAdvancedCommand:
            on = dialogs->HasReverbDialogs();
            break;
        case kDIN18041Command:
            on = dialogs->HasDIN18041Dialogs();
            break;
        case kGeneratorVolumeCommand:
        case kGeneratorMatrixCommand:
        case kGeneratorLevelCommand:
            on = dialogs->HasGeneratorDialogs();
            break;
        default:
            break;
        }
    }
    pCmdUI->Enable(on ? TRUE : FALSE);
}
