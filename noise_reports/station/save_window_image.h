#pragma once
// A picture of a window or of the whole desktop saved as an image file. On a display the desktop is
// what the display's screen shows (the user-interface backend's capture); headless, or where the
// display gives no picture, it is the layer's screen picture with the program's visible top-level
// windows composed over it at their places, the lowest first. A window is copied from its own picture. A window that is copied is made topmost (and stays
// so). A picture of zero size is not saved; a failed save leaves no file and is not reported.
#include "platform/base/cstring.h"
#include "platform/system/window_api.h"

// window null (or the desktop window): the whole desktop. format: the image kit's file type (4 PNG).
void SaveWindowImage(HWND window, CString path, int format);
