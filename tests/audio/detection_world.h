#pragma once
// Everything the start-up device detection reads and writes, for one test: the application's and the
// engine's values, a fake USB tree, a registry and folders of the test's own, captured message boxes, a
// scripted entry dialog and a recorded end of the process.
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/device_detection.h"
#include "audio/device_detection_context.h"
#include "audio/device_name.h"
#include "audio/dsound_device_list.h"
#include "audio/input_dll.h"
#include "audio/interface_info_sheet.h"
#include "audio/mic_cal_sheet.h"
#include "audio/spl_range_settings.h"
#include "audio/vibro_settings.h"
#include "platform/audio/audio_devices.h"
#include "platform/system/message_box.h"
#include "settings/axis_range_preset.h"
#include "tests/audio/usb_fake_sysfs.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/temp_dir.h"

struct DetectionWorld {
    DetectionWorld() = default;
    ~DetectionWorld() {
        QvxRemoveTestAudioDevices();
        QvxAudioDevices(true, true);
    }
    DetectionWorld(const DetectionWorld&) = delete;
    DetectionWorld& operator=(const DetectionWorld&) = delete;

    // A capture device of the test with the USB ids in its device path.
    void addCaptureDevice(const std::string& name, int vid, int pid) {
        char path[64];
        std::snprintf(path, sizeof path, "USB\\VID_%04X&PID_%04X\\1", static_cast<unsigned>(vid),
                      static_cast<unsigned>(pid));
        QvxAddTestAudioDevice(name, path);
        QvxAudioDevices(true, true);
    }

    CDeviceDetectionContext context() {
        CDeviceDetectionContext c;
        c.ranges = &ranges;
        c.dsList = ds.get();
        c.micCalSheet = &micSheet;
        c.interfaceSheet = &interfaceSheet;
        c.appCaptureDevice = &appCapture;
        c.appCaptureDeviceName = &appCaptureName;
        c.mixerDevice = &mixer;
        c.mixerDeviceName = &mixerName;
        c.slave = slave;
        c.levelAxisPreset = &levelAxis;
        c.programFolder = program.path().c_str();
        c.deviceFolder = devices.path().c_str();
        c.engineDevice = &engineDevice;
        c.engineCaptureDevice = &engineCapture;
        c.engineCaptureDeviceName = &engineCaptureName;
        c.bitsPerSample = &bits;
        c.captureMode = &captureMode;
        c.calibrationValid = &calValid;
        c.calibrationOffset_dB = &calOffset;
        c.calibrationFactor = &calFactor;
        c.vibrationInput = &vibration;
        c.vibro = &vibro;
        c.inputDll = &dll;
        c.setSampleRate = [this](double rate) { sampleRates.push_back(rate); };
        c.setSpeakerMute = [this](int on) { speakerMute.push_back(on); };
        c.calibrationDialog = [this](CCalibrationEntryRequest& r) {
            asked.push_back(r);
            if (answers.empty() || std::isnan(answers.front())) {
                if (!answers.empty())
                    answers.pop_front();
                return IDCANCEL;
            }
            r.value = answers.front();
            answers.pop_front();
            return IDOK;
        };
        c.endProcess = [this](int code) { endCodes.push_back(code); };
        return c;
    }
    void run() {
        CDeviceDetectionContext c = context();
        InitDevices(c);
    }

    ScopedConfigHome home;
    TempDir program{"program-"};
    TempDir devices{"devices-"};
    FakeUsbDevices usb;
    CapturedMessageBoxes boxes;

    CSPL_Range_settings ranges;
    std::unique_ptr<CDSoundDeviceList> ds = std::make_unique<CDSoundDeviceList>();
    CMicCalSheet micSheet;
    CInterfaceInfoSheet interfaceSheet;
    int appCapture = -1;
    CString appCaptureName;
    int mixer = -1;
    CString mixerName;
    int slave = 0;
    CAxisRangePreset levelAxis;

    CDeviceName engineDevice;
    int engineCapture = 0;
    CString engineCaptureName;
    int bits = 16;
    int captureMode = 0;
    int calValid = 0;
    float calOffset = 0.0f;
    float calFactor = 1.0f;
    int vibration = 0;
    CVibroSettings vibro;
    CInputDLL dll;

    std::vector<double> sampleRates;
    std::vector<int> speakerMute;
    std::vector<CCalibrationEntryRequest> asked;
    std::deque<double> answers; // NaN: Cancel
    std::vector<int> endCodes;
};
