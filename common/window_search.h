#pragma once
// Finding top-level windows by their exact title.
#include "platform/system/window_api.h"

struct WindowSearch {
    HWND lastMatch = nullptr;
    const char* title = nullptr;
    int count = 0;
    int capacity = 256;
    HWND matches[256] = {};
};

// Every top-level window whose title equals the text (case-sensitive); the first 256 are stored.
WindowSearch FindWindowsByTitle(const char* title);
// The match that the enumeration reached last, or null.
HWND FindWindowByTitle(const char* title);
// The "Measurements" window of another running instance, or null.
HWND FindForeignMeasurementsWindow();
