// Any bytes as a run of "binX" index entries: each read either fails (closing the file) or leaves the
// file right after the entry it announced, and never reads past the input.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "logging/spl_bin_index_entry.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TestTmpDir() + "/qvx_fuzz_bin_index_" + std::to_string(getpid()) + ".binX";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    long position = 0;
    for (int i = 0; i < 64 && f; ++i) {
        CSPL_BinIndexEntry e;
        if (e.read(f) < 0) {
            if (f)
                __builtin_trap(); // a failed read closes the file
            break;
        }
        const long now = std::ftell(f);
        const long expected = position + (e.entrySize > CSPL_BinIndexEntry::kSize ? e.entrySize : CSPL_BinIndexEntry::kSize);
        if (e.magic != CSPL_BinIndexEntry::kMagic || now != expected || now > static_cast<long>(size))
            __builtin_trap();
        position = now;
    }
    if (f)
        std::fclose(f);
    return 0;
}
