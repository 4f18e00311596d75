// Any bytes as a measuring-range file: reading must neither crash nor size a table from absurd counts,
// and an object that was read, written and read again must write the same file again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "audio/spl_range_settings.h"

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = std::string("/tmp/qvx_fuzz_spl_range_") + std::to_string(getpid());
    const std::string in = base + ".in", once = base + ".1", twice = base + ".2";
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CSPL_Range_settings a;
    a.readIni(in.c_str(), "");
    if (a.getEntryCount() > CSPL_Range_settings::kMaxEntries)
        std::abort();
    a.getRangeText(0, 48000);
    a.setSensitivity(a.m_dSensitivity);
    std::remove(once.c_str());
    a.writeIni(once.c_str(), "");
    CSPL_Range_settings b;
    b.readIni(once.c_str(), "");
    std::remove(twice.c_str());
    b.writeIni(twice.c_str(), "");
    if (Slurp(once) != Slurp(twice))
        std::abort();
    std::remove(in.c_str());
    std::remove(once.c_str());
    std::remove(twice.c_str());
    return 0;
}
