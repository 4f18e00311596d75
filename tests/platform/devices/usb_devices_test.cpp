/*
 * Checks how USB devices and HID interfaces are listed from sysfs, and how an output report's
 * length is worked out from a raw report descriptor. The listing tests build a tree of small
 * attribute files in a temporary directory and point QVX_SYSFS_ROOT at it before they ask for the
 * list, so the results don't depend on the hardware present. The descriptor tests need no tree and
 * pass their bytes straight in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/hid_devices.h"
#include "platform/devices/usb_devices.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// A null id or serial leaves its file out altogether, which is not the same as an empty file. The
// values end in a newline, as sysfs attributes do, and the expected ids don't contain it.
void Device(const TempDir& root, const std::string& name, const char* vid, const char* pid,
            const char* serial) {
    std::string dir = root.file("bus/usb/devices/" + name);
    std::filesystem::create_directories(dir);
    if (vid)
        WriteFile(dir + "/idVendor", std::string(vid) + "\n");
    if (pid)
        WriteFile(dir + "/idProduct", std::string(pid) + "\n");
    if (serial)
        WriteFile(dir + "/serial", std::string(serial) + "\n");
}

} // namespace

TEST(UsbDevices, InstanceIdsComeFromTheSysfsTreeInNameOrder) {
    TempDir root("sysfs");
    ScopedEnv env("QVX_SYSFS_ROOT", root.path());
    // Made before 1-1, so the expected order can't come from the order of creation.
    Device(root, "1-2", "0d8c", "0167", "A1%s%n");
    // Without a serial the last part of the id is the directory's name, 1-1.
    Device(root, "1-1", "0869", "0308", nullptr);
    Device(root, "1-1:1.0", nullptr, nullptr, nullptr); // an interface: no ids
    Device(root, "1-3", "zz", "0001", "x");             // not a number
    std::vector<std::string> ids = QvxUsbDeviceInstanceIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "USB\\VID_0869&PID_0308\\1-1");
    EXPECT_EQ(ids[1], "USB\\VID_0D8C&PID_0167\\A1%s%n"); // text, never a format
}

TEST(UsbDevices, AnEmptyOrMissingTreeHasNoDevices) {
    TempDir root("sysfs");
    ScopedEnv env("QVX_SYSFS_ROOT", root.path() + "/none");
    EXPECT_TRUE(QvxUsbDeviceInstanceIds().empty());
}

TEST(HidDevices, InterfacesComeWithTheIdsOfTheirHidId) {
    TempDir root("sysfs");
    ScopedEnv env("QVX_SYSFS_ROOT", root.path());
    // As text "hidraw10" sorts before "hidraw2", yet 2 is expected first: the order is by number.
    // hidraw3 has no HID_ID line and is left out.
    for (const auto& [name, uevent] : std::vector<std::pair<std::string, std::string>>{
             {"hidraw10", "DRIVER=hid-generic\nHID_ID=0003:00000D8C:00000167\nHID_NAME=Nerix\n"},
             {"hidraw2", "HID_ID=0003:0000046D:0000C52B\n"},
             {"hidraw3", "HID_NAME=broken\n"}}) {
        std::filesystem::create_directories(root.file("class/hidraw/" + name + "/device"));
        WriteFile(root.file("class/hidraw/" + name + "/device/uevent"), uevent);
    }
    std::vector<QvxHidInterface> list = QvxHid().interfaces();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "/dev/hidraw2");
    EXPECT_EQ(list[0].vendor, 0x046Du);
    EXPECT_EQ(list[1].path, "/dev/hidraw10");
    EXPECT_EQ(list[1].vendor, 0x0D8Cu);
    EXPECT_EQ(list[1].product, 0x0167u);
    EXPECT_EQ(QvxHid().open("/dev/nonexistent-hidraw", QvxHidAccess::write), -1);
}

TEST(HidDevices, OutputReportLengthFromTheDescriptor) {
    // Vendor page, report id 1: 15 output bytes and 15 input bytes.
    const unsigned char withId[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95,
                                    0x0F, 0x09, 0x01, 0x91, 0x02, 0x95, 0x0F, 0x09, 0x01, 0x81, 0x02, 0xC0};
    // 15 fields of 8 bits make 15 bytes, plus the id byte; the input item adds nothing.
    EXPECT_EQ(QvxHidOutputReportLength(withId, sizeof withId), 16);
    // No report ids, 32 output bytes in two items.
    const unsigned char twoItems[] = {0x75, 0x08, 0x95, 0x10, 0x91, 0x02, 0x95, 0x10, 0x91, 0x02};
    // 16 + 16 + 1: the leading byte counts even without report ids.
    EXPECT_EQ(QvxHidOutputReportLength(twoItems, sizeof twoItems), 33);
    const unsigned char inputOnly[] = {0x75, 0x08, 0x95, 0x04, 0x81, 0x02};
    // Without an output item the length is 0, not 1.
    EXPECT_EQ(QvxHidOutputReportLength(inputOnly, sizeof inputOnly), 0);
    // 0x96 announces a two-byte count, but only one byte follows.
    const unsigned char truncated[] = {0x75, 0x08, 0x96, 0x10};
    EXPECT_EQ(QvxHidOutputReportLength(truncated, sizeof truncated), 0);
    // 32-bit sizes and counts of a damaged descriptor: the length stops at 65535 bytes plus the id byte.
    const unsigned char huge[] = {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0x02};
    EXPECT_EQ(QvxHidOutputReportLength(huge, sizeof huge), 65536);
    // 32767 bytes an item: two make 65534 bytes, a third would pass the largest report.
    const unsigned char twoLarge[] = {0x75, 0x08, 0x96, 0xFF, 0x7F, 0x91, 0x02, 0x91, 0x02};
    EXPECT_EQ(QvxHidOutputReportLength(twoLarge, sizeof twoLarge), 65535);
    const unsigned char threeLarge[] = {0x75, 0x08, 0x96, 0xFF, 0x7F, 0x91, 0x02, 0x91, 0x02, 0x91, 0x02};
    // 3 * 32767 = 98301 is cut to 65535, plus 1.
    EXPECT_EQ(QvxHidOutputReportLength(threeLarge, sizeof threeLarge), 65536);
}
