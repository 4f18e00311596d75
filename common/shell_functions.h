#pragma once
// Asking the desktop to open things, file sizes, delayed messages and repainting during long loops.
#include <functional>

#include "platform/base/cstring.h"
#include "platform/system/window_api.h"

// Opens a file, folder or address with the desktop's opener (xdg-open, given the target as one
// argument). Without a desktop session or an opener nothing happens. Returns 0.
int ShellOpen(CString target);
int ShellOpenFile(CString target);
// While a hook is set, ShellOpen hands it the target and starts no opener (tests record what would be
// shown). An empty function removes it.
void SetShellOpenHook(std::function<void(const CString&)> hook);
// Size in bytes; a file that cannot be opened shows the system's text titled "Error" and gives 0.
ULONGLONG GetFileSize64(CString path);
// Posts the message to the window after the delay, from a detached worker thread.
void PostMessageDelayed(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD delayMs);
// Dispatches the WM_PAINT messages pending for the calling thread; every other message stays queued
// for the main loop.
void PumpPaintMessages();
