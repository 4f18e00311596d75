#include "platform/framework/cursor_pos.h"

#include <atomic>

namespace {
std::atomic<long long> g_cursor{0};
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint)
        return FALSE;
    long long v = g_cursor.load();
    lpPoint->x = static_cast<LONG>(static_cast<int32_t>(v >> 32));
    lpPoint->y = static_cast<LONG>(static_cast<int32_t>(v & 0xFFFFFFFF));
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    g_cursor.store((static_cast<long long>(x) << 32) | static_cast<uint32_t>(y));
    return TRUE;
}
