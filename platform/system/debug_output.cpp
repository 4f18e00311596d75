#include "platform/system/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool IsDebugOutputEnabled() {
    static const bool enabled = std::getenv("QVX_DEBUG") != nullptr;
    return enabled;
}

void OutputDebugStringA(LPCSTR s) {
    if (!s || !IsDebugOutputEnabled())
        return;
    // One write per call so that lines of several threads do not interleave.
    size_t n = std::strlen(s);
    bool nl = n > 0 && s[n - 1] == '\n';
    std::fprintf(stderr, nl ? "%s" : "%s\n", s);
}

void OutputDebugString(LPCSTR s) {
    OutputDebugStringA(s);
}
