#include "common/debug_printf.h"

#include <cstdarg>
#include <cstdio>

#include "platform/base/cstring.h"
#include "platform/system/debug_output.h"

namespace {

void DebugOutputV(const char* format, va_list args) {
    // The line is cut at the end of the buffer and stays terminated.
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, TranslatePrintfFormat(format).c_str(), args);
    buffer[sizeof buffer - 1] = '\0';
    OutputDebugStringA(buffer);
}

} // namespace

void DebugPrintf(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    DebugOutputV(format, args);
    va_end(args);
}

void DebugTrace(const char* format, ...) {
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    DebugOutputV(format, args);
    va_end(args);
}
