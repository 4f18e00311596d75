#pragma once
// Calibration database files for the tests: a 64-byte header with the serial range, then 24-byte records.
#include <cstdint>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "tests/support/file_contents.h"

struct MicCalEntry {
    int32_t serial;
    float sensitivity, refVoltage, refRMS, offset2, offset3;
};

inline std::string MicCalBytes(int32_t first, int32_t last, const std::vector<MicCalEntry>& entries) {
    std::string bytes(64, '\0');
    PutLEInt32(reinterpret_cast<unsigned char*>(&bytes[12]), first);
    PutLEInt32(reinterpret_cast<unsigned char*>(&bytes[16]), last);
    for (const MicCalEntry& e : entries) {
        unsigned char r[24];
        PutLEInt32(r, e.serial);
        const float v[5] = {e.sensitivity, e.refVoltage, e.refRMS, e.offset2, e.offset3};
        for (int i = 0; i < 5; ++i)
            PutLEFloat(r + 4 + 4 * i, v[i]);
        bytes.append(reinterpret_cast<const char*>(r), sizeof r);
    }
    return bytes;
}

inline void WriteMicCal(const std::string& path, int32_t first, int32_t last,
                        const std::vector<MicCalEntry>& entries) {
    WriteFile(path, MicCalBytes(first, last, entries));
}
