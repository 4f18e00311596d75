#pragma once
// HID interfaces over hidraw: the interfaces listed under /sys/class/hidraw (below the sysfs root of
// usb_devices.h) with the vendor and product of their HID_ID, opened as /dev/hidrawN. Output reports go
// out either with the HID set-output-report request (control transfer) or as plain writes.
// Tests install a backend of their own (simulated devices) through QvxSetHidBackend.
#include <cstddef>
#include <string>
#include <vector>

struct QvxHidInterface {
    std::string path; // "/dev/hidrawN"
    unsigned vendor = 0;
    unsigned product = 0;
};

struct QvxHidCaps {
    // Report lengths in bytes, the report id byte included (0 when the device has no such report).
    int inputReportLength = 0;
    int outputReportLength = 0;
    int featureReportLength = 0;
};

enum class QvxHidAccess { attributes, read, write };

class QvxHidBackend {
public:
    virtual ~QvxHidBackend() = default;
    virtual std::vector<QvxHidInterface> interfaces() = 0;
    // A handle above 0, or -1 when the interface cannot be opened.
    virtual int open(const std::string& path, QvxHidAccess access) = 0;
    virtual bool attributes(int handle, unsigned* vendor, unsigned* product) = 0;
    virtual bool caps(int handle, QvxHidCaps* caps) = 0;
    virtual bool writeOutput(int handle, const unsigned char* report, size_t length,
                             bool controlTransfer) = 0;
    virtual void close(int handle) = 0;
    // The waits between reports; a simulation records them instead of sleeping.
    virtual void sleep(unsigned milliseconds) = 0;
};

// Installs a backend (null: hidraw again); returns the one before (null for hidraw).
QvxHidBackend* QvxSetHidBackend(QvxHidBackend* backend);
QvxHidBackend& QvxHid();

// The output report length of a HID report descriptor: the largest output report in bytes plus the
// report id byte; 0 when it has no output report.
int QvxHidOutputReportLength(const unsigned char* descriptor, size_t size);
