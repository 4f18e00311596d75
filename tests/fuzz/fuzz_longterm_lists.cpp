// The three list files of a long-term folder with outside bytes: the input is split at two 16-bit
// lengths into "fileList", "indexList" and "splData". Loading must never crash nor allocate for a claim,
// and what it accepts must be consistent: every stored index is a position of the stored files, and
// summaries exist for every stored file or not at all.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "logging/spl_longterm_database.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string f = TestTmpDir() + "/qvx_fuzz_longterm_lists_" + std::to_string(getpid());
        ::mkdir(f.c_str(), 0700);
        return f;
    }();
    return folder;
}

void WriteAll(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    size_t first = static_cast<size_t>(data[0] | (data[1] << 8));
    size_t second = static_cast<size_t>(data[2] | (data[3] << 8));
    data += 4;
    size -= 4;
    first = first < size ? first : size;
    second = second < size - first ? second : size - first;
    const std::string& folder = Folder();
    WriteAll(folder + "/fileList", data, first);
    WriteAll(folder + "/indexList", data + first, second);
    WriteAll(folder + "/splData", data + first + second, size - first - second);

    CSPL_Longterm_database db;
    db.m_folder = folder.c_str();
    db.load();
    const int files = static_cast<int>(db.m_stored_files.GetSize());
    for (int i = 0; i < db.m_stored_index.GetSize(); ++i)
        if (db.m_stored_index[i] >= static_cast<DWORD>(files))
            __builtin_trap();
    if (!db.m_stored_summaries.empty() && static_cast<int>(db.m_stored_summaries.size()) != files)
        __builtin_trap();
    if (db.m_stored_summaries.empty() && files > 0)
        __builtin_trap(); // lists without their summaries count as none
    return 0;
}
