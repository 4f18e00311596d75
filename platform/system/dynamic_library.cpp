#include "platform/system/dynamic_library.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/system/ascii_case.h"
#include "platform/system/last_error.h"

std::string PluginLibraryPath(LPCSTR lpLibFileName) {
    std::string path = lpLibFileName ? lpLibFileName : "";
    const size_t n = path.size();
    if (n >= 4 && AsciiLower(path.substr(n - 4)) == ".dll")
        path.replace(n - 3, 3, "so");
    return path;
}

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName || !std::strchr(lpLibFileName, '/')) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    void* module = dlopen(PluginLibraryPath(lpLibFileName).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return module;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    if (!hModule || !lpProcName)
        return nullptr;
    void* symbol = dlsym(hModule, lpProcName);
    FARPROC entry = nullptr;
    // An object pointer from dlsym becomes a function pointer by its bytes, as POSIX allows.
    static_assert(sizeof(entry) == sizeof(symbol), "function and object pointers differ in size");
    std::memcpy(&entry, &symbol, sizeof(entry));
    return entry;
}

BOOL FreeLibrary(HMODULE hLibModule) {
    return hLibModule && dlclose(hLibModule) == 0 ? TRUE : FALSE;
}
