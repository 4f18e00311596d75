#include <gtest/gtest.h>

#include "audio/detect_usb_devices.h"
#include "tests/audio/usb_fake_sysfs.h"

TEST(DetectUSBdevices, TheFirstKnownDeviceGivesItsPresetAndRecord) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> devices; // vid, pid
        int result, deviceType, vid, pid;
        const char* name;
        int entries;
    } cases[] = {
        {{{"0869", "0308"}, {"0d8c", "0167"}}, 0, 2, 0x0D8C, 0x0167, "VID_0D8C&PID_0167", 3},
        {{{"0869", "0306"}, {"0869", "0308"}}, 1, 16, 0x0869, 0x0308, "", 1},
        {{{"0869", "0306"}}, 2, 17, 0x0869, 0x0306, "", 1},
    };
    for (const Case& c : cases) {
        FakeUsbDevices usb;
        int n = 0;
        for (const auto& [vid, pid] : c.devices)
            usb.add("1-" + std::to_string(++n), vid, pid, "S");
        CDetectUSBdevices d;
        EXPECT_EQ(d.detect(), c.result);
        EXPECT_EQ(d.m_deviceName.m_detectionResult, c.result);
        EXPECT_EQ(d.m_deviceName.deviceType, c.deviceType);
        EXPECT_EQ(d.m_deviceName.m_usbVid, c.vid);
        EXPECT_EQ(d.m_deviceName.m_usbPid, c.pid);
        EXPECT_EQ(d.m_deviceName.m_name, c.name);
        EXPECT_EQ(d.m_rangeSettings.getEntryCount(), c.entries);
        EXPECT_EQ(d.m_rangeSettings.m_nUSB_VID, c.vid);
    }
}

TEST(DetectUSBdevices, NoKnownDeviceLeavesEverythingAsItWas) {
    FakeUsbDevices usb;
    usb.add("1-1", "0d8c", "0166", "S");
    CDetectUSBdevices d;
    d.m_deviceName.m_name = "before";
    d.m_deviceName.deviceType = 5;
    d.m_rangeSettings.m_strDescription = "kept";
    EXPECT_EQ(d.detect(), -1);
    EXPECT_EQ(d.m_deviceName.m_name, "before");
    EXPECT_EQ(d.m_deviceName.deviceType, 5);
    EXPECT_EQ(d.m_rangeSettings.m_strDescription, "kept");
    EXPECT_FALSE(d.m_rangeSettings.hasTable());
    // The record is copied whole.
    CDeviceName copy;
    d.m_deviceName.m_text2 = "second";
    d.m_deviceName.m_reserved = 9;
    copy = d.m_deviceName;
    EXPECT_EQ(copy.m_text2, "second");
    EXPECT_EQ(copy.m_reserved, 9);
    EXPECT_EQ(copy.deviceType, 5);
}
