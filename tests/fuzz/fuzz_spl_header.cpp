// Any bytes as the header of a statistics file and as a DIN 15905-5 protocol file: loading must keep
// every count inside its bounds and never crash.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "logging/din15905_protocol.h"
#include "logging/spl_statistics_data.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestTmpDir() + "/qvx_fuzz_spl_header_" + std::to_string(getpid()) + ".spl";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CSPL_Statistics_data d;
    d.loadHeader(path.c_str(), "");
    if (d.m_nWidebandBlocks < 0 || d.m_nWidebandBlocks > 10 || d.getNumberOfBands() < 0 ||
        d.getNumberOfBands() > 256 || d.m_nDataBlocks < 0 || d.m_nDataBlocksCnt.load() < 0 ||
        !(d.m_dIntervalFast > 0.0) || !(d.m_dInterval > 0.0) || d.m_nAutosaveFileCnt < 0)
        __builtin_trap();
    volatile int64_t bytes = d.getBytesToAllocate();
    (void)bytes;
    CDIN15905_protocol p;
    p.loadEvent(path.c_str(), "");
    p.loadMeasurement(path.c_str(), "");
    p.loadEvent(path.c_str(), " info.DIN15905");
    return 0;
}
