#include "audio/hid_device.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct AddressRun {
    int first, last;
    unsigned char code;
};
// The written addresses in their order with their completion codes; the rest of the image is not written.
const AddressRun kRuns[] = {{0, 33, 0x12}, {79, 94, 0x00}, {78, 78, 0x00}, {96, 104, 0x2C}, {95, 95, 0x00}};

void Close(int& handle) {
    if (handle > 0)
        QvxHid().close(handle);
    handle = 0;
}

} // namespace

CHIDDevice::~CHIDDevice() {
    closeHandles();
}

void CHIDDevice::setSlowTiming() {
    m_nReadDelay = 40;
    m_nByteDelay = 40;
    m_nOutputDelay = 20;
    m_nInputDelay = 20;
}

void CHIDDevice::closeHandles() {
    Close(m_hAttributes);
    Close(m_hRead);
    Close(m_hWrite);
}

void CHIDDevice::readCaps() {
    m_caps = QvxHidCaps();
    if (m_hAttributes > 0)
        QvxHid().caps(m_hAttributes, &m_caps);
}

int CHIDDevice::open() {
    QvxHidBackend& hid = QvxHid();
    m_nFound = 0;
    for (const QvxHidInterface& itf : hid.interfaces()) {
        int h = hid.open(itf.path, QvxHidAccess::attributes);
        if (h <= 0)
            continue;
        unsigned vendor = 0, product = 0;
        if (!hid.attributes(h, &vendor, &product) || vendor != static_cast<unsigned>(m_nVID) ||
            product != static_cast<unsigned>(m_nPID)) {
            hid.close(h);
            continue;
        }
        closeHandles();
        m_hAttributes = h;
        m_nFound = 1;
        m_strDevicePath = itf.path.c_str();
        readCaps();
        m_hWrite = hid.open(itf.path, QvxHidAccess::write);
        m_hRead = hid.open(itf.path, QvxHidAccess::read);
        if (m_hWrite < 0)
            m_hWrite = 0;
        if (m_hRead < 0)
            m_hRead = 0;
        break;
    }
    return m_nFound;
}

int CHIDDevice::writeOutputReport(const unsigned char report[kReportBytes]) {
    if (!m_nFound)
        open();
    if (!m_nFound)
        return 0;
    QvxHidBackend& hid = QvxHid();
    if (m_nOutputDelay > 0)
        hid.sleep(static_cast<unsigned>(m_nOutputDelay));
    size_t length =
        m_caps.outputReportLength > 0 ? static_cast<size_t>(m_caps.outputReportLength) : kReportBytes;
    std::vector<unsigned char> buf(length, 0);
    std::memcpy(buf.data(), report, length < kReportBytes ? length : kReportBytes);
    if (m_hWrite > 0 && hid.writeOutput(m_hWrite, buf.data(), buf.size(), m_nControlTransfer != 0))
        return 1;
    closeHandles();
    m_nFound = 0;
    return 0;
}

int CHIDDevice::writeMemoryImage(const unsigned char image[256]) {
    for (const AddressRun& run : kRuns) {
        for (int a = run.first; a <= run.last; ++a) {
            const unsigned char data[kReportBytes] = {
                0x01, 0,        0, 0, 0, 0x80, 0x09, 0xA0, static_cast<unsigned char>(a),
                0,    image[a], 0, 0, 0, 0,    0};
            const unsigned char done[kReportBytes] = {0x01, 0,    0,        0, 0,    0x93, 0x03, 0x01,
                                                      0x80, 0x01, run.code, 0, 0x01, 0,    0,    0};
            if (!writeOutputReport(data) || !writeOutputReport(done))
                return 0;
            if (m_nByteDelay > 0)
                QvxHid().sleep(static_cast<unsigned>(m_nByteDelay));
        }
    }
    return 1;
}

int CHIDDevice::writeImageFile(const CString& path) {
    setSlowTiming();
    unsigned char image[256];
    FILE* f = std::fopen(path.GetString(), "rb");
    if (!f)
        return -1;
    size_t n = std::fread(image, 1, sizeof image, f);
    std::fclose(f);
    if (n != sizeof image)
        return -1;
    return writeMemoryImage(image) ? 256 : 0;
}
