#include "audio/usb_device_presence.h"

#include <string>

#include "platform/devices/usb_devices.h"
#include "platform/system/debug_output.h"

CString USBDevicePrefix(int vid, int pid) {
    CString prefix;
    if (pid < 1)
        prefix.Format("USB\\VID_%04X&", vid);
    else
        prefix.Format("USB\\VID_%04X&PID_%04X\\", vid, pid);
    return prefix;
}

int FindUSBDeviceInstance(const CString& prefix, CString& rest) {
    int found = 0;
    const std::string p = prefix.GetString();
    for (const std::string& id : QvxUsbDeviceInstanceIds()) {
        if (id.compare(0, p.size(), p) != 0)
            continue;
        found = 1;
        std::string r = id.substr(p.size());
        if (r.find("PID_") != std::string::npos) {
            size_t slash = r.find('\\');
            r = slash == std::string::npos ? std::string() : r.substr(slash + 1);
        }
        rest = CString(r.c_str());
        OutputDebugStringA(("USB device " + id + "\n").c_str());
    }
    return found;
}

int IsUSBDevicePresent(int vid, int pid) {
    CString rest;
    return FindUSBDeviceInstance(USBDevicePrefix(vid, pid), rest);
}

int GetUSBDeviceSerial(int vid, int pid, CString& serial) {
    return FindUSBDeviceInstance(USBDevicePrefix(vid, pid), serial);
}
