// Any bytes as a material-sample file: loading keeps the band count within the record's 64 bands, and
// the weighted improvement is computed from whatever was loaded without reading past any array.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "building/material_sample.h"
#include "building/material_sample_rating.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestTmpDir() + "/qvx_fuzz_material_" + std::to_string(getpid()) + ".cfg";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CMaterialSample sample;
    sample.Load(path.c_str(), "");
    if (sample.m_BandCount < 0 || sample.m_BandCount > CMaterialSample::kMaxBands)
        __builtin_trap();
    volatile double sink = CalcSampleDeltaLw(sample, kReferenceFloorLevels) + sample.m_Date.GetTime();
    (void)sink;
    std::remove(path.c_str());
    return 0;
}
