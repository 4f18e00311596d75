// The start-up device detection on fake USB trees, test capture devices, a simulated HID device, the
// test input plug-in and a scripted entry dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "audio/device_detection.h"
#include "audio/interface_reg_settings.h"
#include "audio/mixer_devices.h"
#include "audio/sensor_calibration.h"
#include "common/registry_values.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/windows_version.h"
#include "tests/audio/detection_world.h"
#include "tests/audio/mic_cal_files.h"
#include "tests/audio/plugin_files.h"
#include "tests/audio/simulated_hid.h"
#include "tests/support/file_contents.h"

namespace {

class ReportedVersion {
public:
    explicit ReportedVersion(int major) { SetReportedWindowsVersion(major, major == 5 ? 1 : 3); }
    ~ReportedVersion() { SetReportedWindowsVersion(0, 0); }
};

const MicCalEntry kMic1201{1201, 45.0f, 0.05f, -26.0f, 10.0f, 20.0f};
const MicCalEntry kMic1234{1234, 40.0f, 0.1f, -20.0f, 11.0f, 21.0f};
const MicCalEntry kMic1110{1110, 42.0f, 0.2f, -22.0f, 12.0f, 22.0f};

void ExpectAllIntegersZero(const CDeviceName& d) {
    EXPECT_EQ(d.m_reserved, 0);
    EXPECT_EQ(d.m_detectionResult, 0);
    EXPECT_EQ(d.m_frontEnd, 0);
    EXPECT_EQ(d.deviceType, 0);
    EXPECT_EQ(d.m_usbVid, 0);
    EXPECT_EQ(d.m_usbPid, 0);
}

} // namespace

TEST(DeviceDetection, NoKnownDeviceWritesOnlyTheTwoFiles) {
    DetectionWorld w;
    w.ranges.setPresetUsbHead();
    w.ranges.m_nUSB_VID = 0; // a table of its own, no USB device named
    w.ranges.m_strDescription = "mine";
    w.ranges.m_dSensitivity = 12.0;
    w.appCapture = 3;
    w.appCaptureName = "Line In";
    w.mixer = 4;
    w.vibration = 1;
    w.usb.add("1-1", "1234", "5678");
    w.run();
    ExpectAllIntegersZero(w.engineDevice);
    EXPECT_EQ(w.ranges.m_strDescription, "mine");
    EXPECT_EQ(w.ranges.m_dSensitivity, 12.0);
    EXPECT_EQ(w.mixer, 4);
    EXPECT_EQ(w.vibration, 0);
    EXPECT_EQ(w.calValid, 0);
    EXPECT_TRUE(w.boxes.texts.empty());
    EXPECT_EQ(ReadFile(w.devices.file("interface.MME")), "#3 Line In");
    EXPECT_TRUE(std::filesystem::exists(w.devices.file("interface.list")));
    EXPECT_TRUE(w.asked.empty());
}

TEST(DeviceDetection, ConfiguredPresentDeviceKeepsItsSettingsWhileTypeAndRecordFollowLaterSteps) {
    DetectionWorld w;
    w.ranges.setPresetUsbMic(); // names 0x0D8C / 0x0008
    w.ranges.m_strDescription = "mine";
    w.usb.add("1-1", "0d8c", "0008");
    w.usb.add("1-2", "0d8c", "0167"); // Nerix-4S
    w.usb.add("1-3", "041e", "3f02"); // E-MU 0202
    w.usb.add("1-4", "0867", "9847"); // DT9847
    w.run();
    EXPECT_EQ(w.ranges.m_strDescription, "mine");
    EXPECT_EQ(w.ranges.m_nUSB_PID, 0x0008);
    EXPECT_EQ(w.interfaceSheet.m_bValid, 0);
    EXPECT_EQ(w.engineDevice.deviceType, 19);
    EXPECT_EQ(w.engineDevice.m_usbVid, 0x0867);
    EXPECT_EQ(w.engineDevice.m_usbPid, 0x9847);
    EXPECT_EQ(w.engineDevice.m_frontEnd, 1);
    EXPECT_TRUE(w.asked.empty()) << "no user calibration while the configured device is present";
}

TEST(DeviceDetection, ConfiguredPresentDeviceGivesItsKnownIdOrTwoForTheMakersVendor) {
    struct Case {
        const char* vid;
        const char* pid;
        int vidValue, pidValue, known, type;
    } cases[] = {{"2360", "7021", 0x2360, 0x7021, 7, 7},
                 {"2360", "7021", 0x2360, 0x7021, -1, 1},
                 {"0d8c", "0042", 0x0D8C, 0x0042, 7, 2}};
    for (const Case& c : cases) {
        DetectionWorld w;
        w.ranges.m_nUSB_VID = c.vidValue;
        w.ranges.m_nUSB_PID = c.pidValue;
        w.ranges.m_nKnownDeviceID = c.known;
        w.ranges.m_dDefaultOffset_dB = 0.0;
        w.usb.add("1-1", c.vid, c.pid);
        w.run();
        EXPECT_EQ(w.engineDevice.deviceType, c.type) << c.known;
        EXPECT_EQ(w.engineDevice.m_usbVid, c.vidValue);
        EXPECT_EQ(w.engineDevice.m_usbPid, c.pidValue);
    }
}

TEST(DeviceDetection, Nerix5TGivesTwoRanges) {
    DetectionWorld w;
    w.ranges.m_dDefaultOffset_dB = 0.0;
    w.usb.add("1-1", "0111", "1112", "5T0001");
    w.interfaceSheet.m_bValid = 1;
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 20);
    EXPECT_EQ(w.engineDevice.m_usbVid, 0x0111);
    EXPECT_EQ(w.engineDevice.m_usbPid, 0x1112);
    EXPECT_EQ(w.ranges.m_nRanges, 2);
    EXPECT_EQ(w.interfaceSheet.m_bValid, 0);
}

TEST(DeviceDetection, TwoFrontEndsEndAsTheDT9847WithRangesOfTheDT9837A) {
    DetectionWorld w;
    CopyPlugin("qvx_input_full", w.program.path(), "dll_input_DT9837.so");
    // The plug-in is the same library detection loads: its ranges are set before.
    CInputDLL probe;
    probe.m_strDLLname = "dll_input_DT9837.dll";
    ASSERT_EQ(probe.load(w.program.path().c_str()), 0);
    auto configure = reinterpret_cast<void (*)(int, int, double, double, double, int)>(
        GetProcAddress(probe.m_hinstLib_DLL_input, "TestPlugin_configure"));
    ASSERT_NE(configure, nullptr);
    configure(1, 3, 0.1, 1.0, 50.0, 0);
    w.usb.add("1-1", "0867", "3998");
    w.usb.add("1-2", "0867", "9847");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 19);
    EXPECT_EQ(w.engineDevice.m_usbPid, 0x9847);
    EXPECT_EQ(w.engineDevice.m_frontEnd, 1);
    EXPECT_EQ(w.ranges.m_strDescription, "DT9837");
    EXPECT_EQ(w.ranges.m_nRanges, 3);
    EXPECT_EQ(w.dll.m_strDLLname, "dll_input_DT9837.dll");
    EXPECT_TRUE(w.dll.isLoaded());
}

TEST(DeviceDetection, DTFrontEndLoadsItsPluginAndConfigurationFromBothFolders) {
    DetectionWorld w;
    CopyPlugin("qvx_input_full", w.program.path(), "dll_input_DT9837.so");
    WriteFile(w.program.file("DT9837A.cfg"), "p");
    WriteFile(w.devices.file("DT9837A.cfg"), "d");
    w.usb.add("1-1", "0867", "3798");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 13);
    EXPECT_EQ(w.engineDevice.m_usbVid, 0x0867);
    EXPECT_EQ(w.engineDevice.m_usbPid, 0x9857);
    ASSERT_TRUE(w.dll.isLoaded());
    auto log =
        reinterpret_cast<const char* (*)()>(GetProcAddress(w.dll.m_hinstLib_DLL_input, "TestPlugin_log"));
    ASSERT_NE(log, nullptr);
    const std::string calls = log();
    const std::string first = "load_CFG " + w.program.file("DT9837A.cfg") + "\n";
    const std::string second = "load_CFG " + w.devices.file("DT9837A.cfg") + "\n";
    const size_t a = calls.find(first);
    ASSERT_NE(a, std::string::npos) << calls;
    EXPECT_NE(calls.find(second, a), std::string::npos) << calls;
    EXPECT_NE(calls.find("init"), std::string::npos) << calls;
}

TEST(DeviceDetection, DTFrontEndWithoutItsPluginSaysSo) {
    DetectionWorld w;
    w.usb.add("1-1", "0867", "9857");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 22);
    EXPECT_TRUE(w.boxes.saw("Failed to load input DLL 'dll_input_DT9837.dll'\n"));
    EXPECT_EQ(w.ranges.m_nRanges, 0);
}

TEST(DeviceDetection, Ultramic250kOnTheOldestVersionGivesOnlyItsMessage) {
    ReportedVersion xp(5);
    DetectionWorld w;
    w.usb.add("1-1", "0869", "0306");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 0);
    EXPECT_EQ(w.ranges.m_nUSB_VID, 0);
    EXPECT_TRUE(w.sampleRates.empty());
    ASSERT_EQ(w.boxes.texts.size(), 1u);
    EXPECT_EQ(w.boxes.texts[0], "Ultramic 250k detected. This Device is not supported by Windows XP. Please "
                                "use Windows Vista and above");
}

TEST(DeviceDetection, UltramicsSetThePresetAndTheEngineRate) {
    for (const char* pid : {"0308", "0306"}) {
        DetectionWorld w;
        w.usb.add("1-1", "0869", pid);
        w.run();
        const bool k192 = std::string(pid) == "0308";
        EXPECT_EQ(w.engineDevice.deviceType, k192 ? 16 : 17);
        ASSERT_EQ(w.sampleRates.size(), 1u);
        EXPECT_EQ(w.sampleRates[0], k192 ? 192000.0 : 250000.0);
    }
}

TEST(DeviceDetection, MixerDeviceByNameOrUnchanged) {
    DetectionWorld w;
    w.addCaptureDevice("Qvxmixtest Card", 0x1111, 0x9999);
    w.usb.add("1-1", "2360", "7021"); // Spartan
    w.mixer = 77;
    w.run();
    ASSERT_EQ(w.engineDevice.deviceType, 1);
    EXPECT_EQ(w.mixerName,
              w.ranges.m_strMixerName.IsEmpty() ? w.ranges.m_strUSBname : w.ranges.m_strMixerName);
    EXPECT_EQ(w.mixer, 77) << "no mixer device carries the Spartan's name";

    // A configured device present: its own mixer name, found in the list whatever the case.
    DetectionWorld named;
    named.addCaptureDevice("Qvxmixtest Card", 0x1111, 0x9999);
    named.usb.add("1-1", "2360", "7021");
    named.ranges.m_nUSB_VID = 0x2360;
    named.ranges.m_nUSB_PID = 0x7021;
    named.ranges.m_nKnownDeviceID = 1;
    named.ranges.m_strUSBname = "Spartan";
    named.ranges.m_strMixerName = "qvxMIXtest";
    CStringArray list;
    ListMixerDevices(list);
    int expected = -1;
    for (int i = 0; i < list.GetSize(); ++i)
        if (expected < 0 && std::string(list[i]).find("Qvxmixtest") != std::string::npos)
            expected = i;
    ASSERT_GE(expected, 0);
    named.run();
    EXPECT_EQ(named.mixerName, "qvxMIXtest");
    EXPECT_EQ(named.mixer, expected);
}

TEST(DeviceDetection, UncalibratedNerix4SIsReprogrammedAndTheProcessEnds) {
    DetectionWorld w;
    SimulatedHid hid;
    hid.add(0x0D8C, 0x0166);
    WriteFile(w.program.file("Nerix4S_V1_0xd8c_0x167.bin"), std::string(256, '\x5A'));
    w.usb.add("1-1", "0d8c", "0166");
    w.run();
    EXPECT_FALSE(hid.reports.empty());
    ASSERT_GE(w.boxes.texts.size(), 2u);
    EXPECT_EQ(w.boxes.texts[0],
              "Das Messmikrofon wird jetzt neu kalibriert.\nDieser Vorgang dauert etwa 5s.");
    EXPECT_EQ(w.boxes.texts[1],
              "Das Messmikrofon wurde neu kalibriert.\nBitte entfernen Sie den USB Anschluss "
              "von Ihrem Computer und stecken Sie das Mikrofon erneut an");
    ASSERT_EQ(w.endCodes.size(), 1u);
    EXPECT_EQ(w.endCodes[0], 0);
}

TEST(DeviceDetection, ReprogrammingThatDoesNotReachTheDeviceIsReportedAsSuch) {
    for (bool withImage : {false, true}) {
        DetectionWorld w;
        SimulatedHid hid; // no interface: the device cannot be written
        if (withImage)
            WriteFile(w.program.file("Nerix4S_V1_0xd8c_0x167.bin"), std::string(256, '\x5A'));
        w.usb.add("1-1", "0d8c", "0166");
        w.run();
        const std::string failure =
            "Die Datei '" + w.program.file("Nerix4S_V1_0xd8c_0x167.bin") + "' wurde nicht gefunden";
        ASSERT_GE(w.boxes.texts.size(), 2u);
        EXPECT_EQ(w.boxes.texts[1], failure) << withImage;
        EXPECT_EQ(w.endCodes, std::vector<int>{0});
    }
}

TEST(DeviceDetectionDeathTest, ReprogrammingEndsTheProcessWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DetectionWorld w;
            w.usb.add("1-1", "0d8c", "0166");
            SetMessageBoxResponder([](const MessageBoxRequest& r) {
                std::fprintf(stderr, "[%s]\n", r.text.GetString());
                return IDOK;
            });
            CDeviceDetectionContext c = w.context();
            c.endProcess = nullptr;
            InitDevices(c);
            std::fprintf(stderr, "detection went on\n");
            std::abort();
        },
        ::testing::ExitedWithCode(0), "neu kalibriert");
}

TEST(DeviceDetection, BK4179GetsItsSensitivityAndCaptureDevice) {
    DetectionWorld w;
    w.addCaptureDevice("Qvx BK Interface", 0x0D8C, 0x0020);
    w.usb.add("1-1", "0d8c", "0020");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 18);
    EXPECT_EQ(w.ranges.m_dSensitivity, 810.0);
    w.ds->scanDevices();
    const int index = w.ds->findDevice(0x0D8C, 0x0020, 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(w.engineCapture, index);
    EXPECT_EQ(w.appCapture, index);
    EXPECT_EQ(w.appCaptureName, "Qvx BK Interface");
    char mme[300];
    std::snprintf(mme, sizeof mme, "#%i Qvx BK Interface", index);
    EXPECT_EQ(ReadFile(w.devices.file("interface.MME")), mme);
}

TEST(DeviceDetection, Vendor152AInterfaceCapturesThroughDirectSoundAt32Bits) {
    DetectionWorld w;
    w.addCaptureDevice("Qvx 152A Interface", 0x152A, 0x8580);
    w.run();
    EXPECT_EQ(w.captureMode, 6);
    EXPECT_EQ(w.bits, 32);
    EXPECT_EQ(w.engineDevice.deviceType, 11);
    EXPECT_EQ(w.engineDevice.m_frontEnd, 1);
    EXPECT_EQ(w.engineDevice.m_name, "Qvx 152A Interface");
    EXPECT_EQ(w.calValid, 1);
    EXPECT_EQ(w.calOffset, 0.0f);
    EXPECT_EQ(w.calFactor, 1.0f);
    EXPECT_EQ(w.appCaptureName, "Qvx 152A Interface");
}

TEST(DeviceDetection, AccelerometerStringCalibratesTheVibrationInput) {
    DetectionWorld w;
    // Format 1: serial 12345, values 83886 and 41943, calibrated 2024-06-15.
    w.usb.add("1-1", "29da", "0007",
              "012345ABCD1012345838864194324"
              "0615");
    w.vibro.m_dSensitivityUser = 100.0;
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 10);
    EXPECT_EQ(w.engineDevice.m_usbVid, 0x29DA);
    EXPECT_EQ(w.micSheet.m_bValid, 1);
    EXPECT_EQ(w.micSheet.m_nSerial, 12345);
    EXPECT_EQ(w.micSheet.m_nYear, 24);
    const double level = -20.0 * std::log10(83886.0 / 8388608.0);
    EXPECT_EQ(w.calValid, 1);
    EXPECT_FLOAT_EQ(w.calOffset, static_cast<float>(level));
    EXPECT_FLOAT_EQ(w.calFactor, static_cast<float>(std::pow(10.0, level / 20.0)));
    const CSPL_Range* entry = w.ranges.getEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_NEAR(entry->m_dScaleOffset_dB, -20.0 * std::log10(83886.0 / 41943.0), 1e-9);
    EXPECT_EQ(w.vibration, 1);
    EXPECT_EQ(w.vibro.m_nRawInput, 1);
    EXPECT_EQ(w.vibro.m_dSensitivityUser, 0.0);
    EXPECT_EQ(w.vibro.m_dSensitivityFactor, 0.0);
    EXPECT_EQ(w.levelAxis.m_valid, 1);
    EXPECT_EQ(w.levelAxis.m_min, -20.0);
    EXPECT_EQ(w.levelAxis.m_max, 20.0);
}

TEST(DeviceDetection, AccelerometerStringsThatAreNotValidAreIgnored) {
    for (const char* serial : {"123456 0 1 2",
                               "012345ABCD5012345838864194324"
                               "0615",
                               "123456 7890 0 5"}) {
        DetectionWorld w;
        w.usb.add("1-1", "29da", "0007", serial);
        w.run();
        EXPECT_EQ(w.engineDevice.deviceType, 0) << serial;
        EXPECT_EQ(w.engineDevice.m_usbVid, 0x29DA) << serial;
        EXPECT_EQ(w.micSheet.m_bValid, 0) << serial;
        EXPECT_EQ(w.calValid, 0) << serial;
        EXPECT_EQ(w.vibration, 0) << serial;
        EXPECT_EQ(w.ranges.m_nUSB_VID, 0) << serial;
    }
}

TEST(DeviceDetection, Nerix4SUserCalibrationThroughTheDialogs) {
    DetectionWorld w;
    WriteMicCal(w.program.file("Mic333.cal"), 1200, 1210, {kMic1201});
    w.addCaptureDevice("Qvx Nerix4S", 0x0D8C, 0x0167);
    w.usb.add("1-1", "0d8c", "0167");
    w.answers = {1201.7, 47.0};
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 2);
    EXPECT_EQ(w.interfaceSheet.m_bValid, 1);
    ASSERT_EQ(w.asked.size(), 2u);
    EXPECT_EQ(w.asked[0].title, "USB Microphone serial number");
    EXPECT_EQ(w.asked[0].label, "USB Microphone serial number");
    EXPECT_EQ(w.asked[0].unit, "");
    EXPECT_EQ(w.asked[0].minimum, 1000.0);
    EXPECT_EQ(w.asked[0].maximum, 20000.0);
    EXPECT_EQ(w.asked[1].title, "USB Microphone sensitivity");
    EXPECT_EQ(w.asked[1].label, "Capsule sensitivity");
    EXPECT_EQ(w.asked[1].unit, "mV/Pa");
    EXPECT_EQ(w.asked[1].maximum, 200.0);
    EXPECT_EQ(w.asked[1].value, 45.0);

    CSPL_Range_settings expected;
    expected.setPresetNerix4S();
    CMicCalRecord record;
    record.m_fSensitivity = 47.0f;
    record.m_fRefVoltage = kMic1201.refVoltage;
    record.m_fRefRMS_dB = kMic1201.refRMS;
    record.m_fScaleOffset2_dB = kMic1201.offset2;
    record.m_fScaleOffset3_dB = kMic1201.offset3;
    const double offset = ApplyMicCalibration(expected, record);
    ASSERT_NE(offset, 0.0);
    EXPECT_EQ(w.calValid, 1);
    EXPECT_FLOAT_EQ(w.calOffset, static_cast<float>(offset));
    EXPECT_EQ(w.ranges.m_dRefRMS_dB, expected.m_dRefRMS_dB);

    CInterfaceRegSettings reg;
    EXPECT_EQ(reg.getUserSerial(), 1201);
    EXPECT_DOUBLE_EQ(reg.getUserSensitivity(0.0), 47.0);
    EXPECT_EQ(reg.getNumberOfRanges(-1), w.ranges.m_nRanges);
    // The interface's own capture device.
    EXPECT_EQ(w.appCaptureName, "Qvx Nerix4S");

    // The next start finds the serial in the registry and asks nothing.
    DetectionWorld again;
    WriteMicCal(again.program.file("Mic333.cal"), 1200, 1210, {kMic1201});
    again.usb.add("1-1", "0d8c", "0167");
    // A registry of its own: store the values the first start stored.
    CInterfaceRegSettings second;
    second.setUserSerial(1201);
    second.setUserSensitivity(47.0);
    again.run();
    EXPECT_TRUE(again.asked.empty());
    EXPECT_EQ(again.calValid, 1);
    EXPECT_FLOAT_EQ(again.calOffset, static_cast<float>(offset));
}

TEST(DeviceDetection, Nerix4SUserCalibrationMessagesAndCancel) {
    DetectionWorld w;
    WriteMicCal(w.program.file("Mic333.cal"), 1200, 1210, {kMic1201});
    CInterfaceRegSettings().setUserSerial(777);
    w.usb.add("1-1", "0d8c", "0167");
    w.ranges.m_dDefaultOffset_dB = 0.0;
    w.answers = {1500.0};
    w.run();
    ASSERT_GE(w.boxes.texts.size(), 2u);
    EXPECT_EQ(w.boxes.texts[0], "Reg: Die Seriennummer #777 wurde in der Datenbank nicht gefunden.");
    EXPECT_EQ(w.boxes.texts[1], "Die Seriennummer wurde in der Datenbank nicht gefunden.");
    EXPECT_EQ(w.asked.size(), 1u);
    EXPECT_EQ(CInterfaceRegSettings().getUserSerial(), 777);

    DetectionWorld cancelled;
    cancelled.usb.add("1-1", "0d8c", "0167");
    cancelled.answers = {NAN};
    cancelled.run();
    EXPECT_EQ(cancelled.asked.size(), 1u);
    // The preset's default offset is all that calibrates it.
    EXPECT_EQ(cancelled.calValid, cancelled.ranges.m_dDefaultOffset_dB > 0.0 ? 1 : 0);
}

TEST(DeviceDetection, SlaveSecondUnitIsCalibratedFromItsStringAndTheDatabase) {
    struct Case {
        const char* serial;
        bool inDatabase;
        float sensitivity;
        int sheetSerial;
    } cases[] = {{"1234 CH2 48,5", true, 48.5f, 1234},
                 {"no numbers", true, 50.0f, 0}, // 1110 from the database
                 {"4321_CH2_44", false, 44.0f, 4321}};
    for (const Case& c : cases) {
        DetectionWorld w;
        w.slave = 1;
        WriteMicCal(w.program.file("Mic333.cal"), 1100, 1300, {kMic1110, kMic1234});
        w.addCaptureDevice("Qvx Nerix CH2", 0x0D8C, 0x0267);
        w.usb.add("1-1", "0d8c", "0267", c.serial);
        w.run();
        EXPECT_EQ(w.engineDevice.deviceType, 2) << c.serial;
        EXPECT_EQ(w.engineDevice.m_usbPid, 0x0267);
        EXPECT_EQ(w.interfaceSheet.m_bValid, 1);
        EXPECT_EQ(w.interfaceSheet.m_strUSBSerial, c.serial);
        EXPECT_EQ(w.interfaceSheet.m_nSerial, c.sheetSerial);
        EXPECT_EQ(w.interfaceSheet.m_dSensitivity, c.sensitivity);
        EXPECT_EQ(w.ranges.m_dSensitivity, c.sensitivity);
        CSPL_Range_settings preset;
        preset.setPresetNerix4S_CH2();
        if (c.inDatabase) {
            const MicCalEntry& e = c.sheetSerial == 1234 ? kMic1234 : kMic1110;
            EXPECT_FLOAT_EQ(static_cast<float>(w.ranges.m_dRefVoltage), e.refVoltage) << c.serial;
        } else {
            EXPECT_EQ(w.ranges.m_dRefVoltage, preset.m_dRefVoltage) << "the preset's reference stays";
            EXPECT_EQ(w.ranges.m_dRefRMS_dB, preset.m_dRefRMS_dB);
        }
        // A slave whose unit the database does not hold is asked like a master (and cancels here).
        EXPECT_EQ(w.asked.size(), c.inDatabase ? 0u : 1u) << c.serial;
        if (c.inDatabase) {
            EXPECT_EQ(w.calValid, 1) << c.serial;
        }
        EXPECT_TRUE(std::isfinite(w.calOffset));
        EXPECT_EQ(w.appCaptureName, "Qvx Nerix CH2");
    }
}

TEST(DeviceDetection, EmuUnmutesTheSpeakersOnlyOnTheOldestVersion) {
    for (int major : {5, 6}) {
        ReportedVersion version(major);
        DetectionWorld w;
        w.usb.add("1-1", "041e", "3f02");
        w.run();
        EXPECT_EQ(w.engineDevice.deviceType, 1) << major;
        EXPECT_EQ(w.ranges.m_nUSB_VID, 0x041E) << major;
        EXPECT_EQ(w.speakerMute, major == 5 ? std::vector<int>{0} : std::vector<int>{}) << major;
    }
}

TEST(DeviceDetection, PicoScopeRangesComeFromThePluginOfTheCurrentName) {
    DetectionWorld w;
    CopyPlugin("qvx_input_full", w.program.path(), "dll_input.so");
    CInputDLL probe;
    ASSERT_EQ(probe.load(w.program.path().c_str()), 0);
    auto configure = reinterpret_cast<void (*)(int, int, double, double, double, int)>(
        GetProcAddress(probe.m_hinstLib_DLL_input, "TestPlugin_configure"));
    ASSERT_NE(configure, nullptr);
    configure(1, 2, 0.2, 2.0, 50.0, 0);
    w.usb.add("1-1", "0ce9", "1009");
    w.run();
    EXPECT_EQ(w.engineDevice.deviceType, 12);
    EXPECT_EQ(w.engineDevice.m_frontEnd, 1);
    EXPECT_EQ(w.engineDevice.m_usbVid, 0x0CE9);
    EXPECT_EQ(w.dll.m_strDLLname, "dll_input.dll");
    EXPECT_EQ(w.ranges.m_strDescription, "Picoscope 4000");
    EXPECT_EQ(w.ranges.m_nRanges, 2);
}

TEST(DeviceDetection, CalibratedNerix4STakesTheStoredSensitivityAndAUsableRangeCount) {
    struct Case {
        int storedRanges;
        int expectedRanges;
    } cases[] = {{1, 1}, {99, 3}, {0, 3}};
    for (const Case& c : cases) {
        DetectionWorld w;
        w.calValid = 1;
        w.calOffset = 3.0f;
        CInterfaceRegSettings reg;
        reg.setUserSensitivity(42.0);
        reg.setNumberOfRanges(c.storedRanges);
        w.usb.add("1-1", "0d8c", "0167");
        w.run();
        EXPECT_EQ(w.engineDevice.deviceType, 2);
        EXPECT_EQ(w.ranges.m_dSensitivity, 42.0);
        EXPECT_EQ(w.ranges.m_nRanges, c.expectedRanges) << c.storedRanges;
        EXPECT_EQ(w.calOffset, 3.0f) << "a valid calibration stays";
        EXPECT_TRUE(w.asked.empty());
    }
}
