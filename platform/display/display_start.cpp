/*
 * Strips the switch from the arguments first, then weighs it with the environment, and records
 * whether GTK really opened in a flag that is false until then.
 */
#include "platform/display/display_start.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/gtk_ui_backend.h"

namespace {

bool g_shown = false;

bool WantsDisplay(bool headlessSwitch) {
    if (headlessSwitch)
        return false;
    const char* headless = getenv("QVX_HEADLESS");
    // Exactly "1" counts; "0" or "true" leaves the display wanted.
    if (headless && strcmp(headless, "1") == 0)
        return false;
    const char* x = getenv("DISPLAY");
    const char* w = getenv("WAYLAND_DISPLAY");
    // A variable set but empty counts as unset.
    return (x && *x) || (w && *w);
}

} // namespace

int AfxStartDisplay(int argc, char** argv) {
    bool headlessSwitch = false;
    int n = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && argv[i] && strcmp(argv[i], "--headless") == 0) {
            headlessSwitch = true;
            continue;
        }
        // Kept arguments close the gap: {app, --headless, f} becomes {app, f} with n = 2.
        argv[n++] = argv[i];
    }
    if (n < argc)
        argv[n] = nullptr;
    if (WantsDisplay(headlessSwitch))
        g_shown = CGtkUiBackend::Install();
    return n;
}

bool AfxHasDisplay() {
    return g_shown;
}
