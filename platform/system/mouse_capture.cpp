#include "platform/system/mouse_capture.h"

#include <mutex>

#include "platform/system/messages.h"
#include "platform/system/window_api.h"

namespace {

std::mutex g_lock;
HWND g_holder = nullptr;

} // namespace

HWND SetCapture(HWND hWnd) {
    if (!hWnd || !IsWindow(hWnd))
        return nullptr;
    HWND old = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        old = g_holder;
        g_holder = hWnd;
    }
    if (old && old != hWnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old && IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
    HWND old = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        old = g_holder;
        g_holder = nullptr;
    }
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND h = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        h = g_holder;
    }
    return h && IsWindow(h) ? h : nullptr;
}
