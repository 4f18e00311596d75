#include "platform/graphics/screen_density.h"

#include <atomic>

namespace {
std::atomic<int> g_dpi{96};
} // namespace

int SetScreenPixelsPerInch(int dpi) {
    return g_dpi.exchange(dpi >= 1 ? dpi : 96);
}

int GetScreenPixelsPerInch() {
    return g_dpi.load();
}
