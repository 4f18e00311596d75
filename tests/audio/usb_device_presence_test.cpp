#include <gtest/gtest.h>

#include "audio/usb_device_presence.h"
#include "tests/audio/usb_fake_sysfs.h"

TEST(UsbDevicePresence, VendorAndProductAreMatchedByPrefix) {
    FakeUsbDevices usb;
    usb.add("1-1", "0d8c", "0167", "SER1");
    usb.add("1-2", "0d8c", "0267", "SER2");
    usb.add("1-3", "0869", "0308");
    EXPECT_EQ(IsUSBDevicePresent(0x0D8C, 0x0167), 1);
    EXPECT_EQ(IsUSBDevicePresent(0x0D8C, 0x0267), 1);
    EXPECT_EQ(IsUSBDevicePresent(0x0D8C, 0x0166), 0);
    EXPECT_EQ(IsUSBDevicePresent(0x0D8D, 0x0167), 0);
    CString serial = "unchanged";
    EXPECT_EQ(GetUSBDeviceSerial(0x0D8C, 0x0166, serial), 0);
    EXPECT_EQ(serial, "unchanged");
    EXPECT_EQ(GetUSBDeviceSerial(0x0D8C, 0x0167, serial), 1);
    EXPECT_EQ(serial, "SER1");
    EXPECT_EQ(GetUSBDeviceSerial(0x0869, 0x0308, serial), 1);
    EXPECT_EQ(serial, "1-3"); // no serial: the sysfs name
    // Any product of the vendor: the rest loses its PID part; the last match wins.
    EXPECT_EQ(IsUSBDevicePresent(0x0D8C, 0), 1);
    EXPECT_EQ(GetUSBDeviceSerial(0x0D8C, -1, serial), 1);
    EXPECT_EQ(serial, "SER2");
}

TEST(UsbDevicePresence, TheLastOfTwoEqualDevicesAndCaseSensitivePrefixes) {
    FakeUsbDevices usb;
    usb.add("1-1", "0d8c", "0167", "FIRST");
    usb.add("2-1", "0d8c", "0167", "LAST");
    CString serial;
    EXPECT_EQ(GetUSBDeviceSerial(0x0D8C, 0x0167, serial), 1);
    EXPECT_EQ(serial, "LAST");
    CString rest;
    EXPECT_EQ(FindUSBDeviceInstance("USB\\VID_0d8c&PID_0167\\", rest), 0); // lower case
    EXPECT_EQ(FindUSBDeviceInstance("usb\\VID_0D8C", rest), 0);
    EXPECT_EQ(FindUSBDeviceInstance("USB\\VID_0D8C&PID_0167\\", rest), 1);
    EXPECT_EQ(USBDevicePrefix(0x0D8C, 0x0167), "USB\\VID_0D8C&PID_0167\\");
    EXPECT_EQ(USBDevicePrefix(0x0D8C, 0), "USB\\VID_0D8C&");
}
