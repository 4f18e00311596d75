#include "platform/system/dynamic_library.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/system/last_error.h"

HMODULE LoadLibrary(LPCSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return nullptr;
    }
    void* module = dlopen(lpLibFileName, RTLD_NOW | RTLD_LOCAL);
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
