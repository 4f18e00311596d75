#include "common/preset_slots.h"

#include "common/registry_values.h"
#include "platform/system/registry.h"

namespace {

// Values are read into buffers of this many characters.
constexpr int kValueBuffer = 1024;

CString SlotKey(int slot) {
    CString key;
    key.Format("SOFTWARE\\Quorvex\\Vexmora\\config\\Preset%i", slot);
    return key;
}

CString ReadSlotValue(int slot, const char* value, const CString& fallback) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, SlotKey(slot), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    char buffer[kValueBuffer] = {};
    RegReadString(key, value, buffer, kValueBuffer, fallback);
    RegCloseKey(key);
    return buffer;
}

} // namespace

CString ReadPresetName(int slot) {
    CString fallback;
    fallback.Format("Preset %i", slot);
    return ReadSlotValue(slot, "name", fallback);
}

CString ReadPresetFile(int slot) { return ReadSlotValue(slot, "Filename", ""); }

bool WritePreset(int slot, const CString& name, const CString& file) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, SlotKey(slot), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegWriteString(key, "name", name) == 0 && RegWriteString(key, "Filename", file) == 0;
    RegCloseKey(key);
    return ok;
}
