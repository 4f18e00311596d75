#pragma once
// Shared libraries loaded at run time: plug-ins that export C entry points.
#include "platform/base/win_types.h"

typedef void (*FARPROC)();

// Null (last error set) when the file cannot be loaded. The path is taken as it is: a name without
// "/" is searched by the system loader, so callers pass a full path.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
// Null when the module does not export the name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
