#include "audio/device_detection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "audio/device_detection_context.h"
#include "audio/device_name.h"
#include "audio/dsound_device_list.h"
#include "audio/front_end_ranges.h"
#include "audio/input_device.h"
#include "audio/input_dll.h"
#include "audio/interface_info_sheet.h"
#include "audio/interface_reg_settings.h"
#include "audio/mixer_devices.h"
#include "audio/sensor_calibration.h"
#include "audio/sensor_serial.h"
#include "audio/spl_range_settings.h"
#include "audio/usb_device_presence.h"
#include "audio/write_interface_image.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/framework/arrays.h"
#include "platform/system/message_box.h"
#include "platform/system/windows_version.h"

namespace {

using namespace device_type;

constexpr int kNerixVendor = 0x0D8C;
constexpr int kDTVendor = 0x0867;
constexpr const char* kDTPlugin = "dll_input_DT9837.dll";

class Detection {
public:
    explicit Detection(CDeviceDetectionContext& c) : c(c), r(*c.ranges) {}
    void run();

private:
    bool unconfigured() const { return r.m_nUSB_VID == 0; }
    void record(int vid, int pid) {
        m_record.m_usbVid = vid;
        m_record.m_usbPid = pid;
    }
    void takeCaptureDevice(int index);
    // The capture device of the ids from the DirectSound list; false when the list has none.
    bool captureDeviceByIds(int vid, int pid);
    void loadDTPlugin();
    void endProcess(int code);

    void configuredDevice();
    void accelerometer();
    void reprogramNerix4S();
    void slaveSecondUnit();
    void nerixVariants();
    void presetsWhenUnconfigured();
    void frontEnds();
    void ultramics();
    void bk4179();
    void deviceFound();
    void usb152A();
    void writeMmeFile();

    CDeviceDetectionContext& c;
    CSPL_Range_settings& r;
    int m_type = kNone;
    bool m_configuredPresent = false;
    CDeviceName m_record;
    CSlaveCalibration m_slave;
};

void Detection::takeCaptureDevice(int index) {
    const CDSoundDeviceRecord& entry = c.dsList->m_Devices[index];
    *c.engineCaptureDevice = index;
    *c.appCaptureDevice = index;
    *c.appCaptureDeviceName = entry.m_Description;
}

bool Detection::captureDeviceByIds(int vid, int pid) {
    const int index = c.dsList->findDevice(vid, pid, 0);
    if (index < 0)
        return false;
    takeCaptureDevice(index);
    return true;
}

void Detection::endProcess(int code) {
    if (c.endProcess)
        c.endProcess(code);
    else
        std::exit(code);
}

void Detection::configuredDevice() {
    if (r.m_nUSB_VID == 0 || r.m_nUSB_PID == 0 || !IsUSBDevicePresent(r.m_nUSB_VID, r.m_nUSB_PID))
        return;
    m_type = r.m_nKnownDeviceID < 1 ? kKnownUsb : r.m_nKnownDeviceID;
    if (r.m_nUSB_VID == kNerixVendor)
        m_type = kNerix4S;
    m_configuredPresent = true;
    record(r.m_nUSB_VID, r.m_nUSB_PID);
}

void Detection::accelerometer() {
    CString serial;
    if (!GetUSBDeviceSerial(0x29DA, 0x0007, serial))
        return;
    record(0x29DA, 0x0007);
    CAccelerometerSerial decoded;
    if (!serial.IsEmpty() && serial.GetLength() > 12 && DecodeAccelerometerSerial(serial, decoded) &&
        ApplyAccelerometerSerial(c, decoded))
        m_type = kDigiducer;
}

void Detection::reprogramNerix4S() {
    if (!IsUSBDevicePresent(kNerixVendor, 0x0166))
        return;
    AfxMessageBox("Das Messmikrofon wird jetzt neu kalibriert.\nDieser Vorgang dauert etwa 5s.");
    const CString image = JoinPath(c.programFolder, "Nerix4S_V1_0xd8c_0x167.bin");
    // Only an image that reached the device is a recalibration; a missing file or a failed write is not.
    if (WriteInterfaceImage(kNerixVendor, 0x0166, image) == 256) {
        AfxMessageBox(
            "Das Messmikrofon wurde neu kalibriert.\nBitte entfernen Sie den USB Anschluss von Ihrem "
            "Computer und stecken Sie das Mikrofon erneut an");
    } else {
        CString text;
        text.Format("Die Datei '%s' wurde nicht gefunden", image.GetString());
        AfxMessageBox(text);
    }
    endProcess(0);
}

void Detection::slaveSecondUnit() {
    CString serial;
    if (!c.slave || !GetUSBDeviceSerial(kNerixVendor, 0x0267, serial))
        return;
    record(kNerixVendor, 0x0267);
    // The preset first: calibrating before it would have the preset overwrite the unit's reference values.
    r.setPresetNerix4S_CH2();
    m_slave = CalibrateSlaveUnit(c, serial);
    m_type = kNerix4S;
    c.interfaceSheet->m_bValid = 1;
}

void Detection::nerixVariants() {
    CString serial;
    if (GetUSBDeviceSerial(0x0D8D, 0x0167, serial)) {
        record(0x0D8D, 0x0167);
        r.setPresetNerix4S_V1SA();
        m_type = kNerix4S;
        c.interfaceSheet->m_bValid = 1;
    }
    struct Variant {
        int vid, pid, type;
    };
    static const Variant kNerix5T[] = {
        {0x0111, 0x1112, kNerix5T_1112}, {0x1111, 0x1115, kNerix5T_1115}, {0x0111, 0x1115, kNerix5T_1115}};
    for (const Variant& v : kNerix5T) {
        if (!GetUSBDeviceSerial(v.vid, v.pid, serial))
            continue;
        record(v.vid, v.pid);
        r.setPresetNerix5T();
        m_type = v.type;
        c.interfaceSheet->m_bValid = 0;
    }
    if (m_type == kNerix5T_1112 || m_type == kNerix5T_1115)
        r.m_nRanges = 2;
}

void Detection::presetsWhenUnconfigured() {
    if (IsUSBDevicePresent(0x041E, 0x3F02) && unconfigured()) {
        r.setPresetEmu0202();
        m_type = kKnownUsb;
        if (GetWindowsMajorVersion() <= 5 && c.setSpeakerMute)
            c.setSpeakerMute(0);
    }
    if (IsUSBDevicePresent(0x2360, 0x7021) && unconfigured()) {
        r.setPresetSpartan();
        m_type = kKnownUsb;
    }
    if (IsUSBDevicePresent(kDTVendor, 0x9847) && unconfigured())
        r.setPresetDT9847();
    if (IsUSBDevicePresent(0x0C76, 0x1607) && unconfigured()) {
        r.setPresetUsbHead();
        m_type = kKnownUsb;
    }
    if (IsUSBDevicePresent(0x1111, 0x2222) && unconfigured()) {
        r.setPresetNerix2S();
        m_type = kKnownUsb;
    }
}

void Detection::loadDTPlugin() {
    CInputDLL& dll = *c.inputDll;
    dll.m_strDLLname = kDTPlugin;
    if (dll.m_hinstLib_DLL_input)
        return; // a loaded plug-in stays (m_strLoadedName names it)
    if (dll.load(c.programFolder) == 0)
        dll.init();
}

void Detection::frontEnds() {
    CInputDLL& dll = *c.inputDll;
    if (IsUSBDevicePresent(0x0CE9, 0x1009)) {
        m_type = kPicoScope;
        m_record.m_frontEnd = 1;
        record(0x0CE9, 0x1009);
        if (dll.load(c.programFolder) == 0)
            dll.init();
        SetupPicoscopeRanges(r, dll);
    }
    if (IsUSBDevicePresent(kDTVendor, 0x3998) || IsUSBDevicePresent(kDTVendor, 0x3798))
        m_type = kDT9837A;
    if (IsUSBDevicePresent(kDTVendor, 0x9857))
        m_type = kDT9857;
    if (m_type == kDT9837A || m_type == kDT9857) {
        m_record.m_frontEnd = 1;
        record(kDTVendor, 0x9857);
        // The ranges come from the plug-in, so it must be there before they are built.
        loadDTPlugin();
        SetupDTRanges(r, dll);
    }
    if (IsUSBDevicePresent(kDTVendor, 0x9847)) {
        m_type = kDT9847;
        m_record.m_frontEnd = 1;
        record(kDTVendor, 0x9847);
    }

    CDeviceName probe;
    probe.deviceType = m_type;
    if (!CInputDevice::isDTdevice(probe))
        return;
    loadDTPlugin();
    if (!dll.m_hinstLib_DLL_input) {
        CString text;
        text.Format("Failed to load input DLL '%s'\n", dll.m_strDLLname.GetString());
        AfxMessageBox(text);
        return;
    }
    const CString file = CInputDevice::getDTconfigFile(probe);
    for (const CString& folder : {c.programFolder, c.deviceFolder}) {
        const CString path = JoinPath(folder, file);
        if (FileExistsLong(path) && dll.DLL_input_load_CFG)
            dll.DLL_input_load_CFG(path, path.GetLength());
    }
}

void Detection::ultramics() {
    if (IsUSBDevicePresent(0x0869, 0x0308) && unconfigured()) {
        r.setPresetUltramic192k();
        m_type = kUltramic192k;
        if (c.setSampleRate)
            c.setSampleRate(r.m_deviceInfo.m_dPreferredSampleRate);
    }
    if (IsUSBDevicePresent(0x0869, 0x0306)) {
        if (GetWindowsMajorVersion() > 5) {
            if (unconfigured()) {
                r.setPresetUltramic250k();
                m_type = kUltramic250k;
                if (c.setSampleRate)
                    c.setSampleRate(r.m_deviceInfo.m_dPreferredSampleRate);
            }
        } else {
            AfxMessageBox(
                "Ultramic 250k detected. This Device is not supported by Windows XP. Please use Windows "
                "Vista and above");
        }
    }
}

void Detection::bk4179() {
    if (!IsUSBDevicePresent(kNerixVendor, 0x0020) || !unconfigured())
        return;
    r.setPresetBK4179();
    r.setSensitivity(810.0);
    m_type = kBK4179;
    captureDeviceByIds(r.m_nUSB_VID, r.m_nUSB_PID);
}

void Detection::deviceFound() {
    *c.mixerDeviceName = r.m_strMixerName.IsEmpty() ? r.m_strUSBname : r.m_strMixerName;

    if (*c.calibrationValid && !m_configuredPresent && m_type == kNerix4S) {
        CInterfaceRegSettings reg;
        r.setSensitivity(reg.getUserSensitivity(50.0));
        // A stored count the table cannot serve would leave ranges without entries.
        const int tableRanges = r.m_nAlternates > 0 ? r.getEntryCount() / r.m_nAlternates : 0;
        const int ranges = reg.getNumberOfRanges(r.m_nRanges);
        if (ranges >= 1 && ranges <= tableRanges)
            r.m_nRanges = ranges;
    }
    if (!*c.calibrationValid && !m_configuredPresent)
        RunUserCalibration(c, m_type, m_slave);

    CStringArray mixers;
    ListMixerDevices(mixers);
    CString wanted = *c.mixerDeviceName;
    wanted.MakeUpper();
    for (int i = 0; i < mixers.GetSize(); ++i) {
        CString name = mixers[i];
        name.MakeUpper();
        if (name.Find(wanted) >= 0) {
            *c.mixerDevice = i;
            break;
        }
    }

    if (c.engineCaptureDeviceName->IsEmpty() && (m_type == kNerix4S || c.interfaceSheet->m_bValid)) {
        if (c.slave)
            captureDeviceByIds(m_record.m_usbVid, 0x0267);
        else if (!captureDeviceByIds(m_record.m_usbVid, 0x0167))
            captureDeviceByIds(m_record.m_usbVid, 0x0267);
    }
}

void Detection::usb152A() {
    for (int pid : {0x8580, 0x8581}) {
        const int index = c.dsList->findDevice(0x152A, pid, 0);
        if (index < 0)
            continue;
        takeCaptureDevice(index);
        *c.bitsPerSample = 32;
        *c.captureMode = 6; // DirectSound
        c.engineDevice->deviceType = kUsb152A;
        c.engineDevice->m_frontEnd = 1;
        c.engineDevice->m_name = c.dsList->m_Devices[index].m_Description;
        if (!*c.calibrationValid) {
            *c.calibrationValid = 1;
            *c.calibrationOffset_dB = 0.0f;
            *c.calibrationFactor = 1.0f;
        }
    }
}

void Detection::writeMmeFile() {
    const CString path = JoinPath(c.deviceFolder, "interface.MME");
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "w"), &std::fclose);
    if (f) // a file that cannot be written is left out
        std::fprintf(f.get(), "#%i %s", *c.appCaptureDevice, c.appCaptureDeviceName->GetString());
}

void Detection::run() {
    *c.vibrationInput = 0;
    c.dsList->scanDevices();
    c.dsList->writeList(JoinPath(c.deviceFolder, "interface.list"));

    configuredDevice();
    accelerometer();
    if (IsUSBDevicePresent(kNerixVendor, 0x0008) && unconfigured()) {
        r.setPresetUsbMic();
        m_type = kKnownUsb;
    }
    reprogramNerix4S();
    if (IsUSBDevicePresent(kNerixVendor, 0x0167)) {
        record(kNerixVendor, 0x0167);
        if (unconfigured()) {
            r.setPresetNerix4S();
            m_type = kNerix4S;
            c.interfaceSheet->m_bValid = 1;
        }
    }
    slaveSecondUnit();
    nerixVariants();
    presetsWhenUnconfigured();
    frontEnds();
    ultramics();
    bk4179();
    if (m_type >= 1)
        deviceFound();
    if (m_type != kNerix4S && c.engineCaptureDeviceName->IsEmpty())
        captureDeviceByIds(c.slave ? m_record.m_usbVid : kNerixVendor, 0x0267);
    m_record.deviceType = m_type;
    *c.engineDevice = m_record;
    usb152A();
    writeMmeFile();
}

} // namespace

void InitDevices(CDeviceDetectionContext& context) {
    Detection detection(context);
    detection.run();
}
