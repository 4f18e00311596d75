#pragma once
// Windows of other programs of the same user (internal to the window functions). A top-level window with
// a title listens on a Unix-domain socket "qvx-wnd-<pid>-<handle>" in the runtime folder; other programs
// list the folder, ask each socket for its window's title, class and thread, and reach the window through
// a handle of their own (a proxy) that the window functions recognise. WM_COPYDATA to a proxy travels
// as a frame (copydata_frame.h) and runs on the receiving window's thread; the answer is its result.
// Connections are served only when their peer process belongs to the same user.
#include <string>
#include <vector>

#include "platform/system/messages.h"

namespace qvx_windows {

bool IsForeignWindow(HWND h);
// Registers or unregisters a local window after its title or parent changed, or it was created.
void UpdateWindowRegistration(HWND h);
void UnregisterWindow(HWND h);
// Proxies of the top-level windows that other programs of the user have registered, now.
std::vector<HWND> ForeignTopLevelWindows();
bool ForeignIsWindow(HWND h);
// The window's current title, class name and thread as its program answers; false when it is gone.
bool ForeignWindowInfo(HWND h, std::string* title, std::string* className, DWORD* thread, DWORD* pid);
// SendMessage to a proxy. Only WM_COPYDATA crosses (other messages answer 0); false when the window
// could not be reached or timeoutMs (UINT32_MAX: none) ran out.
bool SendToForeignWindow(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result);

} // namespace qvx_windows
