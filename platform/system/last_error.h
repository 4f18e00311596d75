#pragma once
// The calling thread's last error code, as the Win32 functions of the layer leave it.
#include "platform/base/win_types.h"

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_BAD_FORMAT = 11;
