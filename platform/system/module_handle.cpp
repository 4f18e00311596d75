#include "platform/system/module_handle.h"

#include <dlfcn.h>

void* QvxModuleOfAddress(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!h)
        return info.dli_fbase;
    dlclose(h); // NOLOAD took a reference; the handle stays valid while the module is loaded
    return h;
}
