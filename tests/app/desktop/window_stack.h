#pragma once
// The window manager's stack of the desktop's windows and where a window lies (Xlib kept out of the
// tests, its macros clash with theirs).
#include <string>
#include <vector>

// The managed windows from the bottom of the stack up; empty when the display could not be opened or no
// window manager keeps the list.
std::vector<unsigned long> WindowStack(const std::string& display);
// True when both windows are in the stack and the first lies above the second.
bool LiesAbove(const std::string& display, unsigned long upper, unsigned long lower);
// The screen point of the window's top left corner (inside the window manager's frame); false when the
// display could not be opened or the window is gone.
bool ScreenOrigin(const std::string& display, unsigned long window, int& x, int& y);
// True while a popup menu is shown on the display (a mapped window whose type is a popup menu's), so
// that keys meant for an opened menu are typed once it holds the keyboard; false when the display
// could not be opened.
bool PopupMenuShown(const std::string& display);
// Waits until a popup menu is shown (PopupMenuShown), at most seconds; false when none showed.
bool WaitForPopupMenu(const std::string& display, double seconds);
// Asks the window manager to maximise the window (or to restore it), as its title bar's maximise box
// does; false when the display could not be opened.
bool AskToMaximise(const std::string& display, unsigned long window, bool maximised = true);
