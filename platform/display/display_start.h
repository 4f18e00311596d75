#pragma once
// The choice of the display at a program's start: with a desktop (DISPLAY or WAYLAND_DISPLAY set) and
// neither the switch "--headless" nor QVX_HEADLESS=1, the windows are shown on it; otherwise the program
// runs headless as the layer does by default.

// Takes "--headless" out of the argument vector and installs the desktop display when there is one;
// the new argument count. Called by a program's main before it hands the arguments to the layer.
int AfxStartDisplay(int argc, char** argv);
// Whether the windows of this program are shown on a desktop.
bool AfxHasDisplay();
