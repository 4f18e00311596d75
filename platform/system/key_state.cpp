#include "platform/system/key_state.h"

#include <atomic>

namespace {

struct KeyRecord {
    std::atomic<bool> down{false};
    std::atomic<bool> pressed{false}; // went down since the last GetAsyncKeyState
    std::atomic<bool> toggled{false};
};

KeyRecord g_keys[256];

bool Valid(int vKey) {
    return vKey >= 0 && vKey < 256;
}

} // namespace

SHORT GetAsyncKeyState(int vKey) {
    if (!Valid(vKey))
        return 0;
    KeyRecord& k = g_keys[vKey];
    int v = (k.down ? 0x8000 : 0) | (k.pressed.exchange(false) ? 1 : 0);
    return static_cast<SHORT>(v);
}

SHORT GetKeyState(int vKey) {
    if (!Valid(vKey))
        return 0;
    const KeyRecord& k = g_keys[vKey];
    return static_cast<SHORT>((k.down ? 0x8000 : 0) | (k.toggled ? 1 : 0));
}

void SetKeyDown(int vKey, bool down) {
    if (!Valid(vKey))
        return;
    KeyRecord& k = g_keys[vKey];
    if (down && !k.down) {
        k.pressed = true;
        k.toggled = !k.toggled;
    }
    k.down = down;
}

void ReleaseAllKeys() {
    for (KeyRecord& k : g_keys) {
        k.down = false;
        k.pressed = false;
        k.toggled = false;
    }
}
