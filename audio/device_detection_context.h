#pragma once
// What the start-up device detection reads and writes of the application and the engine, and what it
// asks of the shell. The application builds one over its own members and the engine's; every pointer
// must be set. The members of the application of the same names forward to the detection with it.
#include <functional>

#include "platform/base/cstring.h"

class CAxisRangePreset;
class CDeviceName;
class CDSoundDeviceList;
class CInputDLL;
class CInterfaceInfoSheet;
class CMicCalSheet;
class CSPL_Range_settings;
class CVibroSettings;

// The one-number entry dialog of the user calibration: title, label, unit and the limits of the value.
struct CCalibrationEntryRequest {
    CString title;
    CString label;
    CString unit;
    double minimum = 0.0;
    double maximum = 0.0;
    double value = 0.0; // in: the value shown; out: the entry when accepted
};

struct CDeviceDetectionContext {
    // The application.
    CSPL_Range_settings* ranges = nullptr; // the measuring-range settings in use
    CDSoundDeviceList* dsList = nullptr;
    CMicCalSheet* micCalSheet = nullptr;
    CInterfaceInfoSheet* interfaceSheet = nullptr;
    int* appCaptureDevice = nullptr;
    CString* appCaptureDeviceName = nullptr;
    int* mixerDevice = nullptr;
    CString* mixerDeviceName = nullptr;
    int slave = 0;
    CAxisRangePreset* levelAxisPreset = nullptr;
    CString programFolder; // folder-tree id 1: plug-ins, the calibration database, the images
    CString deviceFolder;  // folder-tree id 0: "interface.list", "interface.MME", configuration files

    // The engine.
    CDeviceName* engineDevice = nullptr;
    int* engineCaptureDevice = nullptr;
    CString* engineCaptureDeviceName = nullptr;
    int* bitsPerSample = nullptr;
    int* captureMode = nullptr;
    int* calibrationValid = nullptr;
    float* calibrationOffset_dB = nullptr;
    float* calibrationFactor = nullptr;
    int* vibrationInput = nullptr;
    CVibroSettings* vibro = nullptr;
    CInputDLL* inputDll = nullptr;

    // The engine's and the shell's operations.
    std::function<void(double)> setSampleRate;
    std::function<void(int)> setSpeakerMute;
    // IDOK when the entry was accepted; without a dialog the entry counts as cancelled.
    std::function<int(CCalibrationEntryRequest&)> calibrationDialog;
    // Ends the process with the code; without one the process ends through exit.
    std::function<void(int)> endProcess;
};
