#include "platform/system/data_resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

struct HRSRC__ {
    const void* data = nullptr;
    size_t size = 0;
};

namespace {

// Types and names are numbers (MAKEINTRESOURCE) or texts; both become one key.
std::string Key(LPCSTR value) {
    uintptr_t v = reinterpret_cast<uintptr_t>(value);
    if (v <= 0xFFFF)
        return "#" + std::to_string(v);
    return value;
}

std::mutex g_lock;
// Records are never freed while the program runs, so a handle stays valid after a replacement.
std::map<std::pair<std::string, std::string>, std::unique_ptr<HRSRC__>>& Table() {
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<HRSRC__>> table;
    return table;
}

} // namespace

void RegisterDataResource(UINT id, LPCSTR type, const void* data, size_t size) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto& slot = Table()[{Key(type), Key(MAKEINTRESOURCE(id))}];
    if (!slot)
        slot = std::make_unique<HRSRC__>();
    slot->data = data;
    slot->size = data ? size : 0;
}

void UnregisterDataResource(UINT id, LPCSTR type) {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Table().find({Key(type), Key(MAKEINTRESOURCE(id))});
    if (it != Table().end()) {
        it->second->data = nullptr;
        it->second->size = 0;
    }
}

HRSRC FindResource(HMODULE, LPCSTR name, LPCSTR type) {
    if (!type)
        return nullptr;
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Table().find({Key(type), Key(name)});
    if (it == Table().end() || !it->second->data)
        return nullptr;
    return it->second.get();
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return resource ? const_cast<void*>(resource->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<DWORD>(resource->size) : 0;
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}
