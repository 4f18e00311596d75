#include "platform/system/cursor_shape.h"

#include "platform/system/window_display.h"

namespace {

thread_local HCURSOR t_current = nullptr;
thread_local int t_waiting = 0;
thread_local HCURSOR t_beforeWait = nullptr;

bool IsStandardShape(uintptr_t n) {
    return (n >= 32512 && n <= 32516) || (n >= 32642 && n <= 32646) || (n >= 32648 && n <= 32650);
}

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
    const auto n = reinterpret_cast<uintptr_t>(lpCursorName);
    if (hInstance || !IsStandardShape(n))
        return nullptr;
    return reinterpret_cast<HCURSOR>(n);
}

HCURSOR SetCursor(HCURSOR hCursor) {
    HCURSOR old = t_current;
    t_current = hCursor;
    if (hCursor != old)
        if (CWindowDisplay* d = GetThreadWindowDisplay())
            d->ShowCursorShape(CursorShapeId(hCursor));
    return old;
}

HCURSOR GetCursor() {
    return t_current;
}

int CursorShapeId(HCURSOR hCursor) {
    const auto n = reinterpret_cast<uintptr_t>(hCursor);
    return IsStandardShape(n) ? static_cast<int>(n) : 0;
}

void AfxDoWaitCursor(int nCode) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    if (nCode > 0) {
        if (t_waiting++ == 0)
            t_beforeWait = SetCursor(wait);
        else
            SetCursor(wait);
    } else if (nCode < 0) {
        if (t_waiting > 0 && --t_waiting == 0)
            SetCursor(t_beforeWait);
    } else if (t_waiting > 0) {
        SetCursor(wait);
    }
}
