#pragma once
// The menu bar of a top-level window (a frame's menu, the menu of a dialog's template): the window
// shows it on a desktop and does not own it; a menu destroyed meanwhile reads as none where it is used.
#include "platform/system/window_api.h"

// FALSE for a child window or a handle that names no window.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetMenu(HWND hWnd);
