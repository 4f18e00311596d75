#pragma once
// A fake sysfs tree of USB devices for one test, made the layer's sysfs root for the object's lifetime.
#include <filesystem>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

class FakeUsbDevices {
public:
    FakeUsbDevices() : m_env("QVX_SYSFS_ROOT", m_root.path()) {
        std::filesystem::create_directories(m_root.file("bus/usb/devices"));
    }
    // A device under its sysfs name; ids as the kernel writes them (four lower-case hex digits).
    void add(const std::string& name, const std::string& vid, const std::string& pid,
             const std::string& serial = "") {
        std::string dir = m_root.file("bus/usb/devices/" + name);
        std::filesystem::create_directories(dir);
        WriteFile(dir + "/idVendor", vid + "\n");
        WriteFile(dir + "/idProduct", pid + "\n");
        if (!serial.empty())
            WriteFile(dir + "/serial", serial + "\n");
    }

private:
    TempDir m_root{"sysfs"};
    ScopedEnv m_env;
};
