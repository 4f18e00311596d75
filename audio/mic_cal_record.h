#pragma once
// CMicCalRecord: one microphone of the calibration database, the files "Mic333.cal", "Mic334.cal", ...
// in the program folder (a 64-byte header with the serial range the file holds, then 24-byte records).
#include <cstdint>

#include "platform/base/cstring.h"

class CMicCalRecord {
public:
    static constexpr int kHeaderBytes = 64;
    static constexpr int kRecordBytes = 24;
    static constexpr int kFirstFileNumber = 333;

    // 1 when the file holds the serial (the record is then filled), else 0. A short or damaged file is
    // one that does not hold it.
    int readFile(const CString& path, int serial);
    // Searches "Mic%i.cal" from 333 upwards in the folder until a number is missing; 1 when found.
    int lookup(const CString& folder, int serial);

    int32_t m_nSerial = 0;
    float m_fSensitivity = 0.0f; // mV/Pa
    float m_fRefVoltage = 0.0f;
    float m_fRefRMS_dB = 0.0f;
    float m_fScaleOffset2_dB = 0.0f; // second range
    float m_fScaleOffset3_dB = 0.0f; // third range
};
