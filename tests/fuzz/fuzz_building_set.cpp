// Any bytes as a building-acoustics set file and as one element file beside it: loading in the airborne
// and the impact mode and evaluating whatever was loaded must neither crash nor read past the arrays.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "building/building_acoustics_record.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        std::string("/tmp/qvx_fuzz_building_") + std::to_string(getpid()) + ".D140";
    static const std::string element = path + "_RX_level_array_1";
    Write(path, data, size);
    Write(element, data, size);
    for (int mode : {1, 2, 3, 4}) {
        CBuildingAcousticsRecord record;
        record.m_Mode = mode;
        record.Reset();
        record.Load(path.c_str());
        record.Calculate();
        volatile double sink = record.m_Rating + record.m_C + record.m_CExt;
        (void)sink;
    }
    std::remove(path.c_str());
    std::remove(element.c_str());
    return 0;
}
