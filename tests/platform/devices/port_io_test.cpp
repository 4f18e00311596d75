// The port-driver stand-ins: without a driver the device is not found, control requests answer an
// invalid handle and the service manager refuses; a test device receives the two control codes.
#include "platform/devices/port_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/system/handle.h"
#include "platform/system/last_error.h"

namespace {

class RecordingPort : public QvxPortDevice {
public:
    BYTE ReadPort(WORD port) override {
        reads.push_back(port);
        return 0x5A;
    }
    void WritePort(WORD port, BYTE value) override { writes.push_back({port, value}); }
    std::vector<WORD> reads;
    std::vector<std::pair<WORD, BYTE>> writes;
};

TEST(PortIo, WithoutADriverNothingOpensAndTheServiceManagerRefuses) {
    EXPECT_EQ(CreateDeviceFile("\\\\.\\PortTalk", GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    BYTE in[3] = {0x78, 0x03, 0};
    EXPECT_FALSE(
        DeviceIoControl(INVALID_HANDLE_VALUE, IOCTL_WRITE_PORT_UCHAR, in, 3, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateService(nullptr, "PortTalk", "PortTalk", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                            SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, "x", nullptr, nullptr, nullptr,
                            nullptr, nullptr),
              nullptr);
    char folder[55] = "x";
    EXPECT_EQ(GetSystemDirectory(folder, sizeof folder), 0u);
    EXPECT_EQ(folder[0], '\0');
}

TEST(PortIo, ATestDeviceGetsThePortLowByteFirst) {
    RecordingPort port;
    QvxPortDevice* old = QvxSetTestPortDevice(&port);
    EXPECT_EQ(CreateDeviceFile("\\\\.\\Other", GENERIC_READ, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    HANDLE h = CreateDeviceFile("\\\\.\\PortTalk", GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    BYTE write[3] = {0x78, 0x03, 0x20};
    EXPECT_TRUE(DeviceIoControl(h, IOCTL_WRITE_PORT_UCHAR, write, 3, nullptr, 0, nullptr, nullptr));
    BYTE read[2] = {0x79, 0x03};
    BYTE value = 0;
    DWORD returned = 0;
    EXPECT_TRUE(DeviceIoControl(h, IOCTL_READ_PORT_UCHAR, read, 2, &value, 1, &returned, nullptr));
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(returned, 1u);
    // A short input or an unknown code is refused.
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_WRITE_PORT_UCHAR, write, 2, nullptr, 0, nullptr, nullptr));
    EXPECT_FALSE(DeviceIoControl(h, 0x1234, write, 3, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(port.writes, (std::vector<std::pair<WORD, BYTE>>{{888, 0x20}}));
    EXPECT_EQ(port.reads, std::vector<WORD>{889});
    CloseHandle(h);
    EXPECT_FALSE(DeviceIoControl(h, IOCTL_WRITE_PORT_UCHAR, write, 3, nullptr, 0, nullptr, nullptr));
    QvxSetTestPortDevice(old);
}

} // namespace
