#include "platform/devices/hid_devices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/hidraw.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/devices/usb_devices.h"
#include "platform/system/clock.h"

namespace {

// A report's length is given in 16 bits (with its id byte); bits beyond that are not counted, so that
// the sizes and counts of a damaged descriptor (up to 32 bits each) cannot overflow the sums.
constexpr uint64_t kMaxReportBits = 65535ull * 8;

// Both factors of an item's bits are below 2^32, so their product fits; the sum stops at the largest report.
void AddBits(uint64_t& sum, uint64_t item) {
    sum = std::min(kMaxReportBits, sum + std::min(kMaxReportBits, item));
}

// Report lengths per kind of main item (input 0x80, output 0x90, feature 0xB0) from the descriptor.
void ReportLengths(const unsigned char* d, size_t size, int* input, int* output, int* feature) {
    std::map<unsigned, uint64_t> bits[3]; // by report id
    uint64_t reportSize = 0, reportCount = 0;
    unsigned reportId = 0;
    for (size_t i = 0; i < size;) {
        unsigned char prefix = d[i];
        if (prefix == 0xFE) { // long item: skip it
            if (i + 1 >= size)
                break;
            i += 3 + d[i + 1];
            continue;
        }
        size_t n = prefix & 3;
        if (n == 3)
            n = 4;
        if (i + 1 + n > size)
            break;
        uint32_t value = 0;
        for (size_t k = 0; k < n; ++k)
            value |= static_cast<uint32_t>(d[i + 1 + k]) << (8 * k);
        switch (prefix & 0xFC) {
        case 0x74:
            reportSize = value;
            break;
        case 0x94:
            reportCount = value;
            break;
        case 0x84:
            reportId = value;
            break;
        case 0x80:
            AddBits(bits[0][reportId], reportSize * reportCount);
            break;
        case 0x90:
            AddBits(bits[1][reportId], reportSize * reportCount);
            break;
        case 0xB0:
            AddBits(bits[2][reportId], reportSize * reportCount);
            break;
        default:
            break;
        }
        i += 1 + n;
    }
    // A report id byte is counted either way, as the lengths are given with it.
    int* out[3] = {input, output, feature};
    for (int k = 0; k < 3; ++k) {
        uint64_t longest = 0;
        for (const auto& [id, b] : bits[k])
            longest = std::max(longest, b);
        *out[k] = longest > 0 ? static_cast<int>((longest + 7) / 8) + 1 : 0;
    }
}

class Hidraw : public QvxHidBackend {
public:
    std::vector<QvxHidInterface> interfaces() override {
        std::vector<std::pair<int, QvxHidInterface>> found;
        std::error_code ec;
        std::filesystem::path cls = std::filesystem::path(QvxSysfsRoot()) / "class/hidraw";
        for (std::filesystem::directory_iterator it(cls, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (name.compare(0, 6, "hidraw") != 0)
                continue;
            std::ifstream uevent(it->path() / "device/uevent");
            std::string line;
            QvxHidInterface h;
            bool ok = false;
            while (std::getline(uevent, line)) {
                unsigned bus = 0, vendor = 0, product = 0;
                if (std::sscanf(line.c_str(), "HID_ID=%x:%x:%x", &bus, &vendor, &product) == 3) {
                    h.vendor = vendor;
                    h.product = product;
                    ok = true;
                }
            }
            if (!ok)
                continue;
            h.path = "/dev/" + name;
            found.push_back({std::atoi(name.c_str() + 6), h});
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QvxHidInterface> list;
        for (auto& f : found)
            list.push_back(f.second);
        return list;
    }
    int open(const std::string& path, QvxHidAccess access) override {
        int flags = access == QvxHidAccess::write ? O_WRONLY : O_RDONLY;
        if (access == QvxHidAccess::read)
            flags |= O_NONBLOCK; // reads are overlapped: they never block the caller
        int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        return fd >= 0 ? fd + 1 : -1;
    }
    bool attributes(int handle, unsigned* vendor, unsigned* product) override {
        hidraw_devinfo info{};
        if (ioctl(handle - 1, HIDIOCGRAWINFO, &info) < 0)
            return false;
        *vendor = static_cast<unsigned short>(info.vendor);
        *product = static_cast<unsigned short>(info.product);
        return true;
    }
    bool caps(int handle, QvxHidCaps* caps) override {
        int size = 0;
        if (ioctl(handle - 1, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0)
            return false;
        hidraw_report_descriptor desc{};
        desc.size = static_cast<unsigned>(std::min(size, HID_MAX_DESCRIPTOR_SIZE));
        if (ioctl(handle - 1, HIDIOCGRDESC, &desc) < 0)
            return false;
        ReportLengths(desc.value, desc.size, &caps->inputReportLength, &caps->outputReportLength,
                      &caps->featureReportLength);
        return true;
    }
    bool writeOutput(int handle, const unsigned char* report, size_t length, bool controlTransfer) override {
        if (length == 0 || length > 65535)
            return false;
        if (controlTransfer) {
            std::vector<unsigned char> buf(report, report + length);
            return ioctl(handle - 1, HIDIOCSOUTPUT(length), buf.data()) >= 0;
        }
        return ::write(handle - 1, report, length) == static_cast<ssize_t>(length);
    }
    void close(int handle) override {
        if (handle > 0)
            ::close(handle - 1);
    }
    void sleep(unsigned milliseconds) override { Sleep(milliseconds); }
};

Hidraw g_hidraw;
QvxHidBackend* g_backend = nullptr;

} // namespace

QvxHidBackend* QvxSetHidBackend(QvxHidBackend* backend) {
    QvxHidBackend* old = g_backend;
    g_backend = backend;
    return old;
}

QvxHidBackend& QvxHid() {
    return g_backend ? *g_backend : g_hidraw;
}

int QvxHidOutputReportLength(const unsigned char* descriptor, size_t size) {
    int in = 0, out = 0, feature = 0;
    ReportLengths(descriptor, size, &in, &out, &feature);
    return out;
}
