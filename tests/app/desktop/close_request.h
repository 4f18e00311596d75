#pragma once
// What a window manager sends when the user clicks a window's close button (Xlib kept out of the
// tests, its macros clash with theirs).
#include <string>

// False when the display could not be opened.
bool RequestClose(const std::string& display, unsigned long window);
