// Any bytes as a microphone calibration database file: the reader must find a serial only inside a
// complete record, never read past the file and close it on every path.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "audio/mic_cal_record.h"
#include "common/byte_order.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_mic_cal_" + std::to_string(getpid()) + ".cal";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // The serial asked for: the header's first serial when there is one, else the input's first word.
    int32_t serial = 0;
    if (size >= 16)
        serial = GetLEInt32(data + 12);
    else if (size >= 4)
        serial = GetLEInt32(data);
    const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(serial) + 1u);
    for (int32_t s : {serial, next, static_cast<int32_t>(size)}) {
        CMicCalRecord r;
        if (r.readFile(path.c_str(), s) == 1) {
            if (r.m_nSerial != s ||
                size < static_cast<size_t>(CMicCalRecord::kHeaderBytes + CMicCalRecord::kRecordBytes))
                __builtin_trap();
        }
    }
    return 0;
}
