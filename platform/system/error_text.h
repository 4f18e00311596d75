#pragma once
// System error codes and their texts: errno values mapped to the Win32 codes the layer reports, and
// FormatMessage from the system table.
#include <string>

#include "platform/base/win_types.h"

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
#ifndef MAKELANGID
#define MAKELANGID(p, s) ((static_cast<WORD>(s) << 10) | static_cast<WORD>(p))
#endif
constexpr WORD LANG_NEUTRAL = 0;
constexpr WORD SUBLANG_DEFAULT = 1;

// Win32 code of an errno value; values without a Win32 equivalent keep the errno in the customer range.
DWORD QvxErrorFromErrno(int err);
// The system's text of a Win32 code (one line ending in "\r\n", as the system gives it).
std::string QvxSystemErrorText(DWORD code);
// Only FORMAT_MESSAGE_FROM_SYSTEM is supported; writes the text into the buffer (cut to nSize - 1)
// and returns its length, 0 when the flags ask for anything else.
DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                    DWORD nSize, void* arguments);
inline DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                            LPSTR lpBuffer, DWORD nSize, void* arguments) {
    return FormatMessage(dwFlags, lpSource, dwMessageId, dwLanguageId, lpBuffer, nSize, arguments);
}
