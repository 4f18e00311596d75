#include "audio/sensor_calibration.h"

#include <cmath>

#include "audio/device_detection_context.h"
#include "audio/interface_info_sheet.h"
#include "audio/interface_reg_settings.h"
#include "audio/mic_cal_sheet.h"
#include "audio/sensor_serial.h"
#include "audio/spl_range_settings.h"
#include "audio/vibro_settings.h"
#include "platform/system/message_box.h"
#include "platform/system/windows_version.h"
#include "settings/axis_range_preset.h"

namespace {

constexpr double kFullScale24 = 8388608.0; // 2^23, full scale of 24-bit samples
constexpr int kSlaveDefaultSerial = 1110;  // searched when the string names no serial

void SetEngineCalibration(CDeviceDetectionContext& c, double offset_dB) {
    *c.calibrationValid = 1;
    *c.calibrationOffset_dB = static_cast<float>(offset_dB);
    *c.calibrationFactor = static_cast<float>(std::pow(10.0, offset_dB / 20.0));
}

} // namespace

double ApplyMicCalibration(CSPL_Range_settings& ranges, const CMicCalRecord& record) {
    const bool afterXP = GetWindowsMajorVersion() > 5;
    ranges.m_dRefVoltage = record.m_fRefVoltage;
    ranges.m_dRefRMS_dB = record.m_fRefRMS_dB;
    if (afterXP)
        ranges.m_dRefRMS_dB -= ranges.m_dXPoffset_dB;
    const float offsets[2] = {record.m_fScaleOffset2_dB, record.m_fScaleOffset3_dB};
    for (int k = 0; k < 2; ++k) {
        if (ranges.m_nRanges <= k + 1)
            break;
        if (CSPL_Range* entry = ranges.getEntry(k + 1)) {
            entry->m_dScaleOffset_dB = offsets[k];
            if (afterXP)
                entry->m_dScaleOffset_dB -= entry->m_dXPoffset_dB;
        }
    }
    return ranges.setSensitivity(record.m_fSensitivity);
}

int ApplyAccelerometerSerial(CDeviceDetectionContext& c, const CAccelerometerSerial& s) {
    // The offsets are logarithms of the calibration values: a string with a value of 0 or less would
    // leave the engine with an infinite or undefined calibration.
    if (s.calValue1 <= 0 || s.calValue2 <= 0)
        return 0;
    CMicCalSheet& sheet = *c.micCalSheet;
    sheet.m_nFormat = s.format;
    sheet.m_nSerial = s.serial;
    sheet.m_nCalValue1 = s.calValue1;
    sheet.m_nCalValue2 = s.calValue2;
    if (s.format == 1) {
        sheet.m_nYear = s.year;
        sheet.m_nMonth = s.month;
        sheet.m_nDay = s.day;
    }
    sheet.m_bValid = 1;

    CSPL_Range_settings& r = *c.ranges;
    r.setPresetDigiducer();
    const double level = 20.0 * std::log10(s.calValue1 / kFullScale24);
    SetEngineCalibration(c, s.format == 0 ? level : -level);
    if (CSPL_Range* entry = r.getEntry(1))
        entry->m_dScaleOffset_dB = -20.0 * std::log10(static_cast<double>(s.calValue1) / s.calValue2);

    *c.vibrationInput = 1;
    c.vibro->m_dSensitivityUser = 0.0;
    c.vibro->m_nRawInput = 1; // the accelerometer delivers scaled values
    c.vibro->updateScale();

    c.levelAxisPreset->m_valid = 1;
    c.levelAxisPreset->m_min = -20.0;
    c.levelAxisPreset->m_max = 20.0;
    return 1;
}

CSlaveCalibration CalibrateSlaveUnit(CDeviceDetectionContext& c, const CString& usbSerial) {
    CInterfaceInfoSheet& sheet = *c.interfaceSheet;
    sheet.m_strUSBSerial = usbSerial;
    int serial = 0;
    double sensitivity = 50.0;
    DecodeSlaveSerial(usbSerial, serial, sensitivity);

    CSlaveCalibration result;
    result.found = result.record.lookup(c.programFolder, serial < 1 ? kSlaveDefaultSerial : serial);
    if (result.found) {
        result.record.m_fSensitivity = static_cast<float>(sensitivity);
        result.offset_dB = ApplyMicCalibration(*c.ranges, result.record);
    } else {
        // A serial the database does not hold gives no reference values: the preset's stay, and only the
        // sensitivity from the string is applied (the empty record's zeros would void the calibration).
        result.offset_dB = c.ranges->setSensitivity(sensitivity);
    }
    sheet.m_dSensitivity = sensitivity;
    sheet.m_nSerial = serial;
    return result;
}

double RunUserCalibration(CDeviceDetectionContext& c, int deviceType, const CSlaveCalibration& slave) {
    CSPL_Range_settings& r = *c.ranges;
    double offset = 0.0;
    if (!c.slave && r.m_dDefaultOffset_dB > 0.0)
        offset = r.m_dDefaultOffset_dB;

    if (deviceType == 2) {
        CInterfaceRegSettings reg;
        CMicCalRecord record = slave.record;
        bool found = c.slave && slave.found;
        const int userSerial = reg.getUserSerial();
        if (userSerial != 0) {
            CMicCalRecord stored;
            if (stored.lookup(c.programFolder, userSerial)) {
                stored.m_fSensitivity = static_cast<float>(reg.getUserSensitivity(stored.m_fSensitivity));
                record = stored;
                found = true;
            } else {
                CString text;
                text.Format("Reg: Die Seriennummer #%i wurde in der Datenbank nicht gefunden.", userSerial);
                AfxMessageBox(text);
            }
        }
        if (!found && c.calibrationDialog) {
            CCalibrationEntryRequest ask;
            ask.title = "USB Microphone serial number";
            ask.label = "USB Microphone serial number";
            ask.minimum = 1000.0;
            ask.maximum = 20000.0;
            ask.value = 0.0;
            if (c.calibrationDialog(ask) == IDOK) {
                const int entered = static_cast<int>(ask.value);
                CMicCalRecord entry;
                if (!entry.lookup(c.programFolder, entered)) {
                    AfxMessageBox("Die Seriennummer wurde in der Datenbank nicht gefunden.");
                } else {
                    record = entry;
                    found = true;
                    if (!c.slave)
                        reg.setUserSerial(entered);
                    CCalibrationEntryRequest sens;
                    sens.title = "USB Microphone sensitivity";
                    sens.label = "Capsule sensitivity";
                    sens.unit = "mV/Pa";
                    sens.minimum = 0.0;
                    sens.maximum = 200.0;
                    sens.value = record.m_fSensitivity;
                    if (c.calibrationDialog(sens) == IDOK) {
                        record.m_fSensitivity = static_cast<float>(sens.value);
                        reg.setUserSensitivity(sens.value);
                    }
                }
            }
        }
        if (found && !c.slave) {
            offset = ApplyMicCalibration(r, record);
            reg.setUserSensitivity(record.m_fSensitivity);
        }
        reg.setNumberOfRanges(r.m_nRanges);
    }
    if (c.slave)
        offset = slave.offset_dB;
    if (offset != 0.0)
        SetEngineCalibration(c, offset);
    return offset;
}
