#pragma once
// CHIDDevice: the HID interface of a measurement interface's audio chip, found by vendor and product id,
// and the writing of the chip's 256-byte configuration memory with vendor-specific output reports.
#include "platform/base/cstring.h"
#include "platform/devices/hid_devices.h"

class CHIDDevice {
public:
    static constexpr int kReportBytes = 16;

    CHIDDevice() = default;
    virtual ~CHIDDevice();
    CHIDDevice(const CHIDDevice&) = delete;
    CHIDDevice& operator=(const CHIDDevice&) = delete;

    void setSlowTiming();
    // Searches the HID interfaces for the vendor and product; 1 when found (and opened), else 0.
    int open();
    void readCaps();
    // Opens the device first when it is not found; 1 when the report went out. A failed send closes
    // every handle, so that the next send searches again.
    int writeOutputReport(const unsigned char report[kReportBytes]);
    // The written addresses in their order, each as an address-and-data report, a completion report and
    // the byte delay. 1 when every report went out; stops at the first report that did not.
    int writeMemoryImage(const unsigned char image[256]);
    // 256 when the file yielded 256 bytes (a longer file gives its first 256) and every report went out,
    // 0 when the device could not be written, -1 when the file did not yield 256 bytes (nothing is sent).
    int writeImageFile(const CString& path);
    void closeHandles();

    int m_nMemorySize = 256;
    int m_nVID = 0x0D8C;
    int m_nPID = 0x0167;
    int m_nReadDelay = 10;
    int m_nByteDelay = 20;
    int m_nOutputDelay = 0;
    int m_nInputDelay = 0;
    int m_nReportId = 1;
    int m_nControlTransfer = 1; // 1: set-output-report requests; 0: plain writes
    int m_nFound = 0;
    CString m_strDevicePath;
    QvxHidCaps m_caps;
    int m_hAttributes = 0;
    int m_hRead = 0;
    int m_hWrite = 0;
};
