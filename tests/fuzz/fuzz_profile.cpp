// Any bytes as an INI file: the profile functions and the INI reader must neither crash nor grow without
// bound, and a write must leave a file that reads back what was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/double_array.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/system/profile.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = TestTmpDir() + "/qvx_fuzz_profile_" + std::to_string(getpid()) + ".ini";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char buf[4096];
    GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, path.c_str());
    std::string first = buf; // first section name, if any
    GetPrivateProfileStringA(first.c_str(), nullptr, "", buf, sizeof buf, path.c_str());
    std::string key = buf;
    GetPrivateProfileStringA(first.c_str(), key.c_str(), "d", buf, 255, path.c_str());
    GetPrivateProfileSectionA(first.c_str(), buf, 100, path.c_str());
    CIniReader r{CString(path)};
    CDoubleArray a;
    r.ReadDoubleArray(first.c_str(), "N", a);
    if (a.GetSize() > static_cast<int>(size))
        std::abort(); // more elements than the file could hold
    CStringArray s;
    r.ReadStringArray(first.c_str(), key.c_str(), s);
    r.ReadTime(first.c_str(), key.c_str(), CTime(0));
    CIniWriter w{CString(path)};
    w.WriteString("Fuzz", "k", "v");
    if (r.ReadString("Fuzz", "k", "") != "v")
        std::abort();
    std::remove(path.c_str());
    return 0;
}
