#pragma once
// Mouse capture: while a window holds it, the display sends that window every mouse move and button of
// the user, in its client coordinates, also where the pointer is outside it or outside the program.
// One window holds it at a time; the window that loses it hears WM_CAPTURECHANGED (lParam: the new
// holder or null). Headless there is no pointer: the capture is only kept.
#include "platform/base/win_types.h"

// Gives the capture to the window; the holder before, or null.
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
// The holder, or null (also when the holder has been destroyed).
HWND GetCapture();
