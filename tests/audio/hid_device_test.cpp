#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "audio/hid_device.h"
#include "audio/write_interface_image.h"
#include "tests/audio/simulated_hid.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<int> AddressOrder() {
    std::vector<int> a;
    for (int i = 0; i <= 33; ++i)
        a.push_back(i);
    for (int i = 79; i <= 94; ++i)
        a.push_back(i);
    a.push_back(78);
    for (int i = 96; i <= 104; ++i)
        a.push_back(i);
    a.push_back(95);
    return a;
}

int CodeOf(int a) {
    return a <= 33 ? 0x12 : (a >= 96 && a <= 104) ? 0x2C : 0x00;
}

std::string Image(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

} // namespace

TEST(HIDDevice, DefaultsAndSlowTiming) {
    CHIDDevice d;
    EXPECT_EQ(d.m_nMemorySize, 256);
    EXPECT_EQ(d.m_nVID, 0x0D8C);
    EXPECT_EQ(d.m_nPID, 0x0167);
    EXPECT_EQ(d.m_nReadDelay, 10);
    EXPECT_EQ(d.m_nByteDelay, 20);
    EXPECT_EQ(d.m_nOutputDelay, 0);
    EXPECT_EQ(d.m_nInputDelay, 0);
    EXPECT_EQ(d.m_nReportId, 1);
    EXPECT_EQ(d.m_nControlTransfer, 1);
    EXPECT_EQ(d.m_nFound, 0);
    d.setSlowTiming();
    EXPECT_EQ(d.m_nReadDelay, 40);
    EXPECT_EQ(d.m_nByteDelay, 40);
    EXPECT_EQ(d.m_nOutputDelay, 20);
    EXPECT_EQ(d.m_nInputDelay, 20);
}

TEST(HIDDevice, AnImageGoesOutAsTheDocumentedReportsInOrder) {
    SimulatedHid hid;
    hid.add(0x046D, 0xC52B);     // another vendor
    hid.add(0x0D8C, 0x0166);     // right vendor, other product
    hid.add(0x0D8C, 0x0167, 33); // the device, with longer reports
    TempDir dir;
    std::string image = Image(256);
    WriteFile(dir.file("image.bin"), image);
    EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("image.bin").c_str()), 256);
    // Both others were opened for their attributes and closed again.
    ASSERT_GE(hid.closed.size(), 2u);
    EXPECT_EQ(hid.closed[0], "/dev/hidraw0");
    EXPECT_EQ(hid.closed[1], "/dev/hidraw1");
    EXPECT_TRUE(hid.open_.empty()); // every handle closed at the end

    std::vector<int> order = AddressOrder();
    ASSERT_EQ(order.size(), 61u);
    ASSERT_EQ(hid.reports.size(), 122u);
    for (size_t k = 0; k < order.size(); ++k) {
        int a = order[k];
        std::vector<unsigned char> data(33, 0), done(33, 0);
        const unsigned char d[16] = {0x01,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0x80,
                                     0x09,
                                     0xA0,
                                     static_cast<unsigned char>(a),
                                     0,
                                     static_cast<unsigned char>(image[a]),
                                     0,
                                     0,
                                     0,
                                     0,
                                     0};
        const unsigned char c[16] = {
            0x01, 0,    0, 0, 0, 0x93, 0x03, 0x01, 0x80, 0x01, static_cast<unsigned char>(CodeOf(a)),
            0,    0x01, 0, 0, 0};
        std::copy(d, d + 16, data.begin());
        std::copy(c, c + 16, done.begin());
        EXPECT_EQ(hid.reports[2 * k], data) << "address " << a;
        EXPECT_EQ(hid.reports[2 * k + 1], done) << "address " << a;
    }
    for (bool control : hid.controlTransfer)
        EXPECT_TRUE(control);
    // Slow timing: 20 ms before each report, 40 ms after each byte.
    ASSERT_EQ(hid.delays.size(), 183u);
    for (size_t k = 0; k < 61; ++k) {
        EXPECT_EQ(hid.delays[3 * k], 20u);
        EXPECT_EQ(hid.delays[3 * k + 1], 20u);
        EXPECT_EQ(hid.delays[3 * k + 2], 40u);
    }
}

TEST(HIDDevice, FilesDevicesAndFailures) {
    TempDir dir;
    WriteFile(dir.file("long.bin"), Image(300));
    WriteFile(dir.file("short.bin"), Image(255));
    {
        SimulatedHid hid;
        hid.add(0x0D8C, 0x0167);
        EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("long.bin").c_str()), 256);
        ASSERT_EQ(hid.reports.size(), 122u);
        EXPECT_EQ(hid.reports[0][10], static_cast<unsigned char>(Image(300)[0]));
        hid.reports.clear();
        EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("short.bin").c_str()), -1);
        EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("missing.bin").c_str()), -1);
        EXPECT_TRUE(hid.reports.empty()); // nothing sent for a bad file
        // A device that stops taking reports: the handles are closed and the write reports 0.
        hid.itfs[0].failWrites = true;
        EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("long.bin").c_str()), 0);
        EXPECT_TRUE(hid.open_.empty());
    }
    {
        SimulatedHid hid; // no device at all
        hid.add(0x0D8C, 0x0166);
        EXPECT_EQ(WriteInterfaceImage(0x0D8C, 0x0167, dir.file("long.bin").c_str()), 0);
        EXPECT_TRUE(hid.reports.empty());
        EXPECT_TRUE(hid.delays.empty()); // nothing to wait for
        CHIDDevice d;
        EXPECT_EQ(d.open(), 0);
    }
    {
        SimulatedHid hid; // plain writes
        hid.add(0x0D8C, 0x0167, 0);
        CHIDDevice d;
        d.m_nControlTransfer = 0;
        const unsigned char r[16] = {1, 2, 3};
        EXPECT_EQ(d.writeOutputReport(r), 1);
        EXPECT_EQ(d.m_nFound, 1);
        EXPECT_EQ(d.m_strDevicePath, "/dev/hidraw0");
        ASSERT_EQ(hid.reports.size(), 1u);
        EXPECT_EQ(hid.reports[0].size(), 16u); // no output length known: the report's own
        EXPECT_FALSE(hid.controlTransfer[0]);
    }
}
