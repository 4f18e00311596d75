// A statistics file with outside bytes: the first input byte chooses whether the companions ("bin",
// "binX", "bin1", the rest of the input in three parts) or the header text (the rest of the input, with
// valid companions) are fuzzed. Loading must keep every count within what the files hold and never
// crash or allocate for a claim.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "logging/spl_statistics.h"
#include "tests/support/temp_dir.h"

namespace {

std::string g_folder;

std::string ReadAll(const std::string& p) {
    std::string s;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

void WriteAll(const std::string& p, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// The valid file of 4 blocks, 3 widebands and 2 bands: header text and companions.
struct Valid {
    std::string header, bin, binX, bin1;
};

const Valid& MakeValid() {
    static const Valid v = [] {
        g_folder = TestTmpDir() + "/qvx_fuzz_spl_file_" + std::to_string(getpid());
        ::mkdir(g_folder.c_str(), 0700);
        CSPL_Statistics s;
        s.m_data.m_dSampleRate = 1000.0;
        s.m_data.m_nDataBlocks = 4;
        s.m_data.m_bands.bandsPerOctave = 3;
        s.m_data.m_bands.setNumberOfBands(2);
        s.allocateBlocks();
        s.m_data.m_nDataBlocksCnt = 4;
        for (int64_t k = 0; k < 4; ++k)
            s.getBlock(k)->samples = 100;
        const std::string base = g_folder + "/valid";
        s.SaveToIni_SPL((base + ".spl").c_str(), "", 1, 4);
        Valid r{ReadAll(base + ".spl"), ReadAll(base + ".bin"), ReadAll(base + ".binX"), ReadAll(base + ".bin1")};
        return r;
    }();
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Valid& v = MakeValid();
    if (size == 0)
        return 0;
    const std::string base = g_folder + "/valid";
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    if (data[0] & 1) {
        WriteAll(base + ".spl", rest, n);
        WriteAll(base + ".bin", reinterpret_cast<const uint8_t*>(v.bin.data()), v.bin.size());
        WriteAll(base + ".binX", reinterpret_cast<const uint8_t*>(v.binX.data()), v.binX.size());
        WriteAll(base + ".bin1", reinterpret_cast<const uint8_t*>(v.bin1.data()), v.bin1.size());
    } else {
        WriteAll(base + ".spl", reinterpret_cast<const uint8_t*>(v.header.data()), v.header.size());
        const size_t a = n / 3, b = 2 * n / 3;
        WriteAll(base + ".bin", rest, a);
        WriteAll(base + ".binX", rest + a, b - a);
        WriteAll(base + ".bin1", rest + b, n - b);
    }
    CSPL_Statistics t;
    const int r = t.LoadFromIni_SPL((base + ".spl").c_str(), "", 0, 0, 1);
    if (r == 0) {
        const int64_t stored = t.m_data.m_nDataBlocksCnt.load();
        if (stored < 0 || stored > t.m_data.m_nBlocksAllocated || (stored > 0 && !t.getBlock(stored - 1)))
            __builtin_trap();
        volatile double sum = 0.0;
        for (int64_t k = 0; k < stored; ++k)
            sum = sum + t.getBlockValue(CSPL_Statistics::kValueRms, k, 0, -1);
    }
    return 0;
}
