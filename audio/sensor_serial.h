#pragma once
// Decoders of the USB serial strings that carry a sensor's calibration: the factory string of the
// digital accelerometer "333D01" and the string of a Nerix-4S second unit. The strings come from the
// devices: the decoders read fixed columns and bounded numbers and never index past the string.
#include "platform/base/cstring.h"

struct CAccelerometerSerial {
    int format = 0;
    int serial = 0;
    int calValue1 = 0;
    int calValue2 = 0;
    int year = 0; // format 1 only
    int month = 0;
    int day = 0;
};

// 1 when the string is longer than 12 characters and valid in its format (0 or 1, the digit at index
// 10; another character is format 0): format 0 four blank- or underscore-separated integers (serial,
// an unused number, the two calibration values), format 1 fixed columns whose check serial matches.
int DecodeAccelerometerSerial(const CString& text, CAccelerometerSerial& out);

// The serial number and the sensitivity (mV/Pa) of a second unit: "%d CH2 %f", else "%d %f", after
// "," became "." and "_" a blank; 0 and 50.0 when neither reads two values. 1 when two values were read.
int DecodeSlaveSerial(const CString& text, int& serial, double& sensitivity);
