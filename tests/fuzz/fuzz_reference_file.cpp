// Any bytes as a reference spectrum file: the reader either takes exactly the count the file announces
// (within the bound, every value read) or leaves the record as it was.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "settings/reference_record.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_reference_" + std::to_string(getpid()) + ".ref";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    constexpr int kBound = 4096;
    CReferenceRecord r;
    r.m_values.assign(3, 7.0f);
    r.m_copy = r.m_values;
    r.m_nPoints = r.m_nPoints2 = 3;
    r.m_nSampleRate = r.m_nSampleRate2 = 48000;
    if (r.Load(path.c_str(), kBound)) {
        if (r.m_nPoints < 0 || r.m_nPoints > kBound ||
            r.m_values.size() != static_cast<size_t>(r.m_nPoints) || r.m_copy != r.m_values ||
            r.m_nPoints2 != r.m_nPoints || r.m_nSampleRate2 != r.m_nSampleRate)
            __builtin_trap();
    } else if (r.m_nPoints != 3 || r.m_values.size() != 3 || r.m_values[0] != 7.0f ||
               r.m_nSampleRate != 48000) {
        __builtin_trap();
    }
    return 0;
}
