#pragma once
// printf-style texts for the sweeps' messages and files.
#include <cstdarg>

#include "platform/base/cstring.h"

inline CString SweepFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline CString SweepFmt(const char* format, ...) {
    CString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}
