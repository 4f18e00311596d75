#include "audio/mic_cal_record.h"

#include <cstdio>
#include <memory>

#include "common/byte_order.h"
#include "common/file_helpers.h"
#include "common/path_helpers.h"

int CMicCalRecord::readFile(const CString& path, int serial) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return 0;
    unsigned char header[kHeaderBytes];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header)
        return 0;
    const int32_t first = GetLEInt32(header + 12);
    const int32_t last = GetLEInt32(header + 16);
    if (serial < first || serial > last)
        return 0;
    // Records are read one at a time, so a header that claims more than the file holds costs nothing.
    const long long count = static_cast<long long>(last) - first;
    unsigned char r[kRecordBytes];
    for (long long i = 0; i < count; ++i) {
        if (std::fread(r, 1, sizeof r, file.get()) != sizeof r)
            return 0;
        if (GetLEInt32(r) != serial)
            continue;
        m_nSerial = GetLEInt32(r);
        m_fSensitivity = GetLEFloat(r + 4);
        m_fRefVoltage = GetLEFloat(r + 8);
        m_fRefRMS_dB = GetLEFloat(r + 12);
        m_fScaleOffset2_dB = GetLEFloat(r + 16);
        m_fScaleOffset3_dB = GetLEFloat(r + 20);
        return 1;
    }
    return 0;
}

int CMicCalRecord::lookup(const CString& folder, int serial) {
    for (int n = kFirstFileNumber;; ++n) {
        CString name;
        name.Format("Mic%i.cal", n);
        const CString path = JoinPath(folder, name);
        if (!FileExistsLong(path))
            return 0;
        if (readFile(path, serial))
            return 1;
    }
}
