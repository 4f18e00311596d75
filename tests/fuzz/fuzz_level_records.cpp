// Any bytes as a level file, a marker section or a binary side file: loading must neither crash nor
// allocate without bound, and nothing may be read beyond the record's band arrays.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "noise_reports/records/level_result.h"
#include "noise_reports/records/time_marker_list.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = TestTmpDir() + "/qvx_fuzz_level_" + std::to_string(getpid());
    const std::string ini = base + ".rta", side = base + ".rta_bin";
    if (FILE* f = std::fopen(ini.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CTimeMarkerList markers;
    markers.load(ini.c_str(), "S");
    volatile double sink = markers.getGainAt(1.0) + (markers.isIncluded(1.0) ? 1 : 0);
    CLevelResult level;
    level.load(ini.c_str(), "");
    if (level.octaveCount > CLevelResult::kOctaves || level.band3Count > CLevelResult::kThirdOctaves)
        __builtin_trap();

    // The same bytes as the side file of a record whose counts come from the first two bytes.
    const int octaves = size > 0 ? data[0] % 80 : 0, thirds = size > 1 ? data[1] : 0;
    if (FILE* f = std::fopen(ini.c_str(), "wb")) {
        std::fprintf(f, "[]\nOctave bands=%d\nOctave3 bands=%d\nBinary format=1\nBin filename=%s\n", octaves,
                     thirds * 3, (base.substr(base.rfind('/') + 1) + ".rta_bin").c_str());
        std::fclose(f);
    }
    if (FILE* f = std::fopen(side.c_str(), "wb")) {
        if (size > 2)
            std::fwrite(data + 2, 1, size - 2, f);
        std::fclose(f);
    }
    level.load(ini.c_str(), "");
    sink = sink + level.getBand3Leq(1000.0) + level.getLowestBand3Centre();
    (void)sink;
    std::remove(ini.c_str());
    std::remove(side.c_str());
    return 0;
}
