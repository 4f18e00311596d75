#include "platform/devices/usb_devices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// A four-digit hexadecimal id file ("0d8c"); false when it is missing or not a 16-bit number.
bool ReadId(const std::filesystem::path& file, unsigned* id) {
    std::string text = FirstLine(file);
    if (text.empty() || text.size() > 4)
        return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (*end != '\0')
        return false;
    *id = static_cast<unsigned>(v);
    return true;
}

} // namespace

std::string QvxSysfsRoot() {
    const char* root = std::getenv("QVX_SYSFS_ROOT");
    return root && *root ? root : "/sys";
}

std::vector<std::string> QvxUsbDeviceInstanceIds() {
    std::vector<std::string> ids;
    std::error_code ec;
    std::filesystem::path bus = std::filesystem::path(QvxSysfsRoot()) / "bus/usb/devices";
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(bus, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    for (const std::filesystem::path& dev : entries) {
        unsigned vid = 0, pid = 0;
        if (!ReadId(dev / "idVendor", &vid) || !ReadId(dev / "idProduct", &pid))
            continue; // an interface, not a device
        std::string serial = FirstLine(dev / "serial");
        if (serial.empty())
            serial = dev.filename().string();
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "USB\\VID_%04X&PID_%04X\\", vid, pid);
        ids.push_back(prefix + serial);
    }
    return ids;
}
