// Any bytes as what a HID interface reports about itself: its report descriptor, from which the
// length of the output reports is taken, and its uevent text in sysfs, from which its ids are taken.
// The length stays between the report id byte and 65536, the writer sends reports of exactly that
// length, and the interface list holds only the ids the text names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/hid_device.h"
#include "platform/devices/hid_devices.h"
#include "tests/fuzz/fuzz_input_file.h"
#include "tests/support/temp_dir.h"

namespace {

// One interface of the Nerix chip whose output report length comes from the descriptor.
class DescriptorHid : public QvxHidBackend {
public:
    int outputLength = 0;
    size_t reports = 0;

    std::vector<QvxHidInterface> interfaces() override { return {{"/dev/hidraw0", 0x0D8C, 0x0167}}; }
    int open(const std::string&, QvxHidAccess) override { return 1; }
    bool attributes(int, unsigned* vendor, unsigned* product) override {
        *vendor = 0x0D8C;
        *product = 0x0167;
        return true;
    }
    bool caps(int, QvxHidCaps* caps) override {
        caps->outputReportLength = outputLength;
        return true;
    }
    bool writeOutput(int, const unsigned char* report, size_t length, bool) override {
        const size_t want = outputLength > 0 ? static_cast<size_t>(outputLength) : CHIDDevice::kReportBytes;
        if (length != want || report[0] != 0x01)
            std::abort();
        for (size_t i = CHIDDevice::kReportBytes; i < length; ++i)
            if (report[i] != 0)
                std::abort(); // the bytes beyond the 16 of the report are zero
        ++reports;
        return true;
    }
    void close(int) override {}
    void sleep(unsigned) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int length = QvxHidOutputReportLength(data, size);
    if (length < 0 || length == 1 || length > 65536)
        std::abort();

    DescriptorHid hid;
    hid.outputLength = length;
    QvxHidBackend* before = QvxSetHidBackend(&hid);
    CHIDDevice device;
    device.m_nByteDelay = 0;
    const unsigned char report[CHIDDevice::kReportBytes] = {0x01, 0, 0, 0, 0, 0x80, 0x09, 0xA0};
    if (device.writeOutputReport(report) != 1 || hid.reports != 1)
        std::abort();
    QvxSetHidBackend(before);

    // The same bytes as the uevent text of one hidraw interface of a sysfs tree of this process.
    static const std::string root = [] {
        const std::string r = TestTmpDir() + "/qvx-fuzz-hid-" + std::to_string(getpid());
        std::filesystem::create_directories(r + "/class/hidraw/hidraw7/device");
        setenv("QVX_SYSFS_ROOT", r.c_str(), 1);
        return r;
    }();
    WriteFuzzFile(root + "/class/hidraw/hidraw7/device/uevent", data, size);
    const std::vector<QvxHidInterface> list = QvxHid().interfaces();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (list.size() > 1 ||
        (list.size() == 1 && (list[0].path != "/dev/hidraw7" || text.find("HID_ID=") == std::string::npos)))
        std::abort();
    return 0;
}
