// Any bytes as a registry store file: reading must not crash; the first write keeps the damaged file and
// writes a store that reads back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/system/registry.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    struct Home {
        std::string path = TestTmpDir() + "/qvx_fuzz_registry_" + std::to_string(getpid());
        Home() { setenv("QVX_CONFIG_HOME", path.c_str(), 1); }
        ~Home() { std::filesystem::remove_all(path); }
    };
    static Home h;
    const std::string& home = h.path;
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/registry");
    std::string file = RegistryStoreFile(HKEY_CURRENT_USER);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    HKEY k;
    char name[300];
    for (DWORD i = 0; i < 4; ++i) {
        DWORD cch = sizeof name;
        if (RegEnumKeyEx(HKEY_CURRENT_USER, i, name, &cch, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, name, 0, KEY_READ, &k) == ERROR_SUCCESS) {
            BYTE value[64];
            DWORD cb = sizeof value, type;
            cch = sizeof name;
            RegEnumValue(k, 0, name, &cch, nullptr, &type, value, &cb);
            RegCloseKey(k);
        }
    }
    if (RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Fuzz", &k) != ERROR_SUCCESS)
        std::abort();
    DWORD v = 7, back = 0, cb = 4;
    if (RegSetValueEx(k, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS ||
        RegQueryValueEx(k, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &cb) != ERROR_SUCCESS ||
        back != 7)
        std::abort();
    RegCloseKey(k);
    return 0;
}
