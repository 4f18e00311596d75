// The microphone capsule calibration commands of the view: the sensitivity shown and entered, the
// calibration saved, and the wait for a stable input level.
#include <cmath>

#include "audio/interface_reg_settings.h"
#include "audio/spl_range_settings.h"
#include "common/clipboard_text.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "dialogs/entry/calibration_ref_level_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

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
    for (int r = 1; r < ranges.m_nRanges; ++r)
        if (const CSPL_Range* range = ranges.getEntry(r)) {
            item.Format("%.2f ", range->m_dScaleOffset_dB);
            list += item;
        }
    return list;
}

} // namespace

double CSndView::WaitForStableLevel(int channel, double tolerance_dB, double timeout_s) {
    double last = WidebandLevel_dB(channel);
    for (double waited = 0.0; waited < timeout_s;) {
        Sleep(150);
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
    const double vin = std::pow(10.0, (level - ranges->getScaleOffset_dB() - ranges->m_dRefRMS_dB) / 20.0) *
                       ranges->m_dRefVoltage;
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
    if (!CalibrationRanges())
        return;
    CInterfaceRegSettings().setUserSerial(0);
}
