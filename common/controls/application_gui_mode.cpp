#include "common/controls/application_gui_mode.h"

#include <atomic>

namespace {
std::atomic<int> g_mode{0};
}

int GetApplicationGuiMode() {
    return g_mode.load();
}

void SetApplicationGuiMode(int mode) {
    g_mode.store(mode);
}
