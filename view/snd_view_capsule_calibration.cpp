// The microphone capsule calibration commands of the view: the sensitivity shown and entered, the
// calibration saved, and the wait for a stable input level.
#include <cmath>

#include "audio/interface_reg_settings.h"
#include "audio/spl_range_settings.h"
#include "common/controls/progress_dlg.h"
#include "common/clipboard_text.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/win_thread.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "view/assistant_progress.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// Ties the input chain to a known level: the operator enters a reference level and voltage, and
// the first channel's wideband meter supplies the matching raw reading. Every command first asks
// for the range settings and stops after a message when there are none. The result lives in two
// places: the engine holds a switch, a dB offset and the same offset as a linear factor, and the
// range settings hold the reference pair and each range's offset. Range 0 has to be measured
// first, because the other offsets are differences from it. Waits go through one replaceable
// function pointer, and results leave by message box and clipboard.
const char kNoCalibrationData[] = "No sensor calibration data available.";

// The range settings with at least one range, or null after the message.
CSPL_Range_settings* CalibrationRanges() {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CSPL_Range_settings* ranges = app ? app->GetRangeSettings() : nullptr;
    if (!ranges || ranges->m_nRanges <= 0) {
        AfxMessageBox(kNoCalibrationData);
        return nullptr;
    }
    return ranges;
}

// The first channel analyser's unweighted wideband level in dB (the block value).
double WidebandLevel_dB(int channel) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (!logger || !logger->HasWidebandMeter(channel, CViewLoggerNeighbour::kMeterZ))
        return -400.0;
    const double v = logger->GetWidebandValue(channel, CViewLoggerNeighbour::kMeterZ, 2);
    // The meter value counts as an amplitude: 1.0 gives 0 dB and 0.1 gives -20 dB. Zero would send
    // log10 to minus infinity, so it gets the same -400 dB floor as a missing meter.
    return v > 0.0 ? 20.0 * std::log10(v) : -400.0;
}

// "%.3f " of the reference voltage, "%.2f " of the reference gain and of each range's level offset from
// the second range on.
CString CalibrationValueList(CSPL_Range_settings& ranges) {
    CString list, item;
    item.Format("%.3f ", ranges.m_dRefVoltage);
    list += item;
    item.Format("%.2f ", ranges.m_dRefRMS_dB);
    list += item;
    // Range 0 is skipped because it is the reference of the offsets. With 0.05 V, -51 dB and one
    // further range at 20 dB the list reads "0.050 -51.00 20.00 ", with a blank after each number.
    for (int r = 1; r < ranges.m_nRanges; ++r)
        if (const CSPL_Range* range = ranges.getEntry(r)) {
            item.Format("%.2f ", range->m_dScaleOffset_dB);
            list += item;
        }
    return list;
}

// The first channel's Z level without the engine's calibration offset (dB).
double UncalibratedLevel_dB(const CSoundIn& engine) {
    // Only a switch of exactly 1 takes the offset out. A reading of 94 dB with an offset of 145 dB
    // gives -51 dB.
    return WidebandLevel_dB(0) - (engine.m_bCalibrated == 1 ? engine.m_fCalibrationOffset_dB : 0.0);
}

// Reads channel 0 like WidebandLevel_dB, with the same -400 dB floor, but lets the caller choose
// the weighting.
double MeterLevel_dB(int kind) {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    if (!logger || !logger->HasWidebandMeter(0, kind))
        return -400.0;
    const double v = logger->GetWidebandValue(0, kind, 2);
    return v > 0.0 ? 20.0 * std::log10(v) : -400.0;
}

void ResetFirstAnalyserBands(CSoundIn& engine) {
    if (CEngineChannelAnalyser* a = engine.m_pAnalyser[0])
        a->resetBands();
}

int SelectRange(int index) {
    CViewAppNeighbour* app = GetViewAppNeighbour();
    return app ? app->SetSPL_range(index) : 0;
}

// Keeps the three calibration fields in step, so change them together: an offset of 20 dB gives a
// factor of 10, and 0 dB gives 1.
void SetCalibration(CSoundIn& engine, double offset_dB) {
    engine.m_bCalibrated = 1;
    engine.m_fCalibrationOffset_dB = static_cast<float>(offset_dB);
    engine.m_fCalibrationFactor = static_cast<float>(std::pow(10.0, offset_dB / 20.0));
}

// A value entry of the calibration; false when cancelled.
bool AskValue(CWnd* parent, const char* text, const char* unit, double minimum, double maximum, double* value) {
    CCalibrationRefLevelDlg dlg(parent);
    dlg.m_strCaption = text;
    dlg.m_strLabel = text;
    dlg.m_strUnit = unit;
    dlg.m_dMinimum = minimum;
    dlg.m_dMaximum = maximum;
    // The caller's value is the entry's starting point and is overwritten only on OK, so a
    // cancelled entry leaves it untouched.
    dlg.m_dValue = *value;
    if (dlg.DoModal() != IDOK)
        return false;
    *value = dlg.m_dValue;
    return true;
}

void DefaultCalibrationWait(DWORD ms) {
    Sleep(ms);
}

// The view arrives as the untyped thread parameter and must stay alive until MeasureMixer returns.
UINT MixerThreadProc(LPVOID view) {
    static_cast<CSndView*>(view)->MeasureMixer();
    return 0;
}

} // namespace

void (*CSndView::s_pfnCalibrationWait)(DWORD ms) = DefaultCalibrationWait;

void CSndView::OnCalibrateAllRanges() {
    CSPL_Range_settings* ranges = CalibrationRanges();
    CSoundIn* engine = GetSoundIn();
    if (!ranges || !engine)
        return;
    // Cancelling either entry restores the calibration the reference measurement replaces.
    const int calibrated = engine->m_bCalibrated;
    const float offset = engine->m_fCalibrationOffset_dB, factor = engine->m_fCalibrationFactor;
    const int range = ranges->m_nCurrentRange;
    SelectRange(0);
    s_pfnCalibrationWait(100);
    SetCalibration(*engine, 0.0);
    double inputSPL = engine->m_dCalibratorLevel_dB;
    double inputVoltage_mV = ranges->m_dRefVoltage * 1000.0;
    // The second entry is not shown once the first is cancelled, and either cancel leads to the
    // same restore.
    if (!AskValue(this, "Input SPL", "dB", -200.0, 200.0, &inputSPL) ||
        !AskValue(this, "Input voltage", "mV", 1e-9, 10000.0, &inputVoltage_mV)) {
        SelectRange(range);
        engine->m_bCalibrated = calibrated;
        engine->m_fCalibrationOffset_dB = offset;
        engine->m_fCalibrationFactor = factor;
        return;
    }
    // The bands settle twice; the level after the last wait is the reference.
    ResetFirstAnalyserBands(*engine);
    s_pfnCalibrationWait(200);
    ResetFirstAnalyserBands(*engine);
    s_pfnCalibrationWait(100);
    s_pfnCalibrationWait(1000);
    const double level0 = UncalibratedLevel_dB(*engine);
    if (inputVoltage_mV > 0.0) {
        // Level and voltage are stored as a pair, because OnShowSensitivity scales the voltage by
        // the distance from this level.
        ranges->m_dRefRMS_dB = level0;
        ranges->m_dRefVoltage = inputVoltage_mV / 1000.0;
    }
    // The offset makes the measured level read as the entered one: 94 dB entered at a raw -51 dB
    // gives 145 dB.
    SetCalibration(*engine, inputSPL - level0);
    for (int r = 1; r < ranges->m_nRanges; ++r) {
        SelectRange(r);
        RC_bufReset();
        s_pfnCalibrationWait(3000);
        // The engine offset is taken out of both levels before they are compared: -31 dB here
        // against -51 dB in range 0 stores 20 dB.
        const double level = UncalibratedLevel_dB(*engine);
        if (CSPL_Range* entry = ranges->getEntry(r))
            entry->m_dScaleOffset_dB = level - level0;
    }
    const CString list = CalibrationValueList(*ranges);
    // Both limits still count as normal, and the check only warns: the new values stay and the
    // list is copied either way.
    if (ranges->m_dRefRMS_dB < -52.0 || ranges->m_dRefRMS_dB > -50.0)
        AfxMessageBox("the values seems to be strange!!!!!!! " + list + " copied to clipboard");
    SetClipboardText(list);
}

// Reads every range into a tab-separated table and changes no stored calibration value. With the
// default wait it blocks for 0.4 s plus 8 s per range, so 32.4 s for four.
void CSndView::OnMeasureAllRanges() {
    CSPL_Range_settings* ranges = CalibrationRanges();
    CSoundIn* engine = GetSoundIn();
    if (!ranges || !engine)
        return;
    SelectRange(0);
    s_pfnCalibrationWait(100);
    ResetFirstAnalyserBands(*engine);
    s_pfnCalibrationWait(200);
    ResetFirstAnalyserBands(*engine);
    s_pfnCalibrationWait(100);
    CString text, line;
    text.Format("Ref Voltage %.3fV %.3fmV/Pa", ranges->m_dRefVoltage, ranges->m_dSensitivity);
    text += "\nRange\tSPL Z dB\tSPL AdB\tREF Z FS dB\n";
    for (int r = 0; r < ranges->m_nRanges; ++r) {
        // Range 0 was already selected and its bands reset before the loop.
        if (r > 0) {
            SelectRange(r);
            ResetFirstAnalyserBands(*engine);
        }
        s_pfnCalibrationWait(8000);
        const double z = MeterLevel_dB(CViewLoggerNeighbour::kMeterZ);
        const double a = MeterLevel_dB(CViewLoggerNeighbour::kMeterA);
        line.Format("%i\t%.2f\t%.2f\t%.2f\n", r, z, a, UncalibratedLevel_dB(*engine));
        text += line;
    }
    AfxMessageBox(text + " copied to clipboard");
    SetClipboardText(text);
}

void CSndView::OnMeasureMixer() {
    // One measurement at a time; an ended one is joined first.
    if (!CalibrationRanges() || m_nMixerState.load() != 2)
        return;
    StopMixerMeasurement();
    if (!m_pMixerProgress)
        m_pMixerProgress = std::make_shared<CAssistantProgress>();
    m_pMixerProgress->SetTitle("Mixer");
    m_pMixerProgress->SetPosition(0);
    if (auto* progress = dynamic_cast<CProgressDlg*>(GetOwnedWindow(VIEW_WND_PROGRESS)))
        if (progress->GetSafeHwnd()) {
            progress->Reset();
            progress->SetOwner(m_pMixerProgress.get());
            progress->ShowWindow(SW_SHOW);
        }
    // Leaving state 2 before the thread exists makes a repeated command return early; a failed
    // start puts 2 back.
    m_nMixerState = 0;
    // The thread starts suspended so that automatic deletion is off and the pointer is stored
    // before it can run. Otherwise a quick thread could delete its object while the view still
    // holds it.
    CWinThread* thread = AfxBeginThread(&MixerThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!thread) {
        m_nMixerState = 2;
        return;
    }
    thread->m_bAutoDelete = FALSE;
    m_pMixerThread = thread;
    thread->ResumeThread();
}

// Polls until two successive readings differ by no more than the tolerance. With 0.1 dB, readings
// of -51.00, -50.60 and -50.55 end after 0.3 s with -50.55. A timeout also returns the latest
// reading, so the caller cannot tell the two endings apart.
double CSndView::WaitForStableLevel(int channel, double tolerance_dB, double timeout_s) {
    double last = WidebandLevel_dB(channel);
    for (double waited = 0.0; waited < timeout_s;) {
        s_pfnCalibrationWait(150);
        waited += 0.15;
        const double level = WidebandLevel_dB(channel);
        const bool stable = std::fabs(level - last) <= tolerance_dB;
        last = level;
        if (stable)
            break;
    }
    return last;
}

void CSndView::OnEnterSensitivity() {
    CSPL_Range_settings* ranges = CalibrationRanges();
    CSoundIn* engine = GetSoundIn();
    if (!ranges || !engine)
        return;
    CCalibrationRefLevelDlg dlg(this);
    dlg.m_strCaption = "Sensitivity";
    dlg.m_strLabel = "Mic Sensitivity";
    dlg.m_strUnit = "mV/Pa";
    dlg.m_dMinimum = 1e-9;
    dlg.m_dMaximum = 10000.0;
    dlg.m_dValue = ranges->m_dSensitivity;
    if (dlg.DoModal() != IDOK)
        return;
    // The range settings turn the entered sensitivity into a dB offset, which the engine then
    // takes in the three-field form that SetCalibration uses.
    const double offset = ranges->setSensitivity(dlg.m_dValue);
    engine->m_bCalibrated = 1;
    engine->m_fCalibrationOffset_dB = static_cast<float>(offset);
    engine->m_fCalibrationFactor = static_cast<float>(std::pow(10.0, offset / 20.0));
}

void CSndView::OnShowSensitivity() {
    CSPL_Range_settings* ranges = CalibrationRanges();
    CSoundIn* engine = GetSoundIn();
    if (!ranges || !engine)
        return;
    if (!engine->m_bCalibrated) {
        AfxMessageBox("The system is not calibrated.");
        return;
    }
    const double raw = WidebandLevel_dB(0);
    const double level = raw - (engine->m_bCalibrated == 1 ? engine->m_fCalibrationOffset_dB : 0.0);
    // The distance from the reference level scales the reference voltage. With a reference of -51
    // dB at 0.05 V and no range offset, a raw level of -71 dB means 0.005 V.
    const double vin = std::pow(10.0, (level - ranges->getScaleOffset_dB() - ranges->m_dRefRMS_dB) / 20.0) *
                       ranges->m_dRefVoltage;
    // 94 dB SPL is about 1 Pa, so a reading of 94 dB at 50 mV input yields 50 mV/Pa, and 114 dB
    // stands for 10 Pa.
    const double pressure = std::pow(10.0, (raw - 94.0) / 20.0);
    const double sensitivity = pressure > 0.0 ? vin * 1000.0 / pressure : 0.0;
    CString text;
    text.Format("Sensitivity %.1fmV/Pa Input Voltage %.2fmV", sensitivity, vin * 1000.0);
    AfxMessageBox(text);
    CString clip;
    clip.Format("~MICS %.1f ~MICS CAL001 %s CAL001", sensitivity, CalibrationValueList(*ranges).GetString());
    SetClipboardText(clip);
}

void CSndView::OnSaveCalibration() {
    if (CSPL_Range_settings* ranges = CalibrationRanges())
        ranges->writeIni(JoinPath(GetAppFolderTree().GetPath(FOLDER_CONFIG), "interface.cal"), "");
}

void CSndView::OnShowUSBMicInfo() {
    CSPL_Range_settings* ranges = CalibrationRanges();
    if (!ranges)
        return;
    CInterfaceRegSettings interface;
    CString text;
    text.Format("Mic Serial #%lld %.2fmv/Pa", static_cast<long long>(interface.getUserSerial()),
                ranges->m_dSensitivity);
    AfxMessageBox(text);
}

void CSndView::OnResetUSBMicSerial() {
    // The ranges serve only as a gate here: without them the user sees the message and the serial
    // stays as it is.
    if (!CalibrationRanges())
        return;
    CInterfaceRegSettings().setUserSerial(0);
}
