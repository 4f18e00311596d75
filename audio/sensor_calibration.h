#pragma once
// What detection does with a sensor that carries its own calibration: the calibration database record
// applied to the measuring ranges, the digital accelerometer's serial string, the second unit of a slave
// instance and the user calibration of the Nerix-4S.
#include "audio/mic_cal_record.h"
#include "platform/base/cstring.h"

class CSPL_Range_settings;
struct CAccelerometerSerial;
struct CDeviceDetectionContext;

// A slave instance's second unit: whether its record was found, the record and the level offset.
struct CSlaveCalibration {
    int found = 0;
    CMicCalRecord record;
    double offset_dB = 0.0;
};

// Copies the record's reference values and range offsets into the settings (less the XP offsets on
// versions above 5) and returns the calibration offset of setSensitivity with the record's sensitivity.
double ApplyMicCalibration(CSPL_Range_settings& ranges, const CMicCalRecord& record);

// A decoded accelerometer string: sheet, "Digiducer" preset, engine calibration, vibration input, level
// axis. 1 when applied (the device type becomes 10); 0 when a calibration value is not positive.
int ApplyAccelerometerSerial(CDeviceDetectionContext& c, const CAccelerometerSerial& serial);

// The second unit of a slave instance from its USB serial string and the database.
CSlaveCalibration CalibrateSlaveUnit(CDeviceDetectionContext& c, const CString& usbSerial);

// The user calibration of a detected device whose engine calibration is not valid (serial number from
// the registry or the dialogs, then the database); the level offset, applied to the engine when not 0.
double RunUserCalibration(CDeviceDetectionContext& c, int deviceType, const CSlaveCalibration& slave);
