#include "platform/system/debug_output.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool IsDebugOutputEnabled() {
    static const bool enabled = std::getenv("QVX_DEBUG") != nullptr;
    return enabled;
}

namespace {

std::atomic<void (*)(const char*)> g_hook{nullptr};

} // namespace

void SetDebugOutputHook(void (*hook)(const char*)) {
    g_hook = hook;
}

void OutputDebugStringA(LPCSTR s) {
    if (!s)
        return;
    if (void (*hook)(const char*) = g_hook.load())
        hook(s);
    if (!IsDebugOutputEnabled())
        return;
    // One write per call so that lines of several threads do not interleave.
    size_t n = std::strlen(s);
    bool nl = n > 0 && s[n - 1] == '\n';
    std::fprintf(stderr, nl ? "%s" : "%s\n", s);
}

void OutputDebugString(LPCSTR s) {
    OutputDebugStringA(s);
}
