#include "common/window_search.h"

#include <cstring>

#include "platform/system/messages.h"

namespace {

BOOL CollectMatch(HWND hWnd, LPARAM lParam) {
    WindowSearch* search = reinterpret_cast<WindowSearch*>(lParam);
    char text[260] = {};
    GetWindowText(hWnd, text, 260);
    if (search->title && std::strcmp(text, search->title) == 0) {
        search->lastMatch = hWnd;
        if (search->count < search->capacity)
            search->matches[search->count++] = hWnd;
    }
    return TRUE;
}

} // namespace

WindowSearch FindWindowsByTitle(const char* title) {
    WindowSearch search;
    search.title = title;
    EnumWindows(&CollectMatch, reinterpret_cast<LPARAM>(&search));
    return search;
}

HWND FindWindowByTitle(const char* title) {
    return FindWindowsByTitle(title).lastMatch;
}

HWND FindForeignMeasurementsWindow() {
    const DWORD self = GetCurrentProcessId();
    WindowSearch search = FindWindowsByTitle("Measurements");
    for (int i = 0; i < search.count; ++i) {
        DWORD pid = 0;
        GetWindowThreadProcessId(search.matches[i], &pid);
        if (pid != self)
            return search.matches[i];
    }
    return nullptr;
}
