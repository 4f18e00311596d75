#pragma once
// Shared libraries loaded at run time: plug-ins that export C entry points.
#include <string>

#include "platform/base/win_types.h"

typedef void (*FARPROC)();

// The file a plug-in's name stands for here: a name ending in ".dll" (in any case) ends in ".so"
// instead ("dll_input.dll" -> "dll_input.so"); any other name stays as it is.
std::string PluginLibraryPath(LPCSTR lpLibFileName);
// Loads PluginLibraryPath of the path. Null (last error set) when the file cannot be loaded, and for a
// bare name without "/": the system loader would look such a name up on its library search path and
// could load another file of that name.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
// Null when the module does not export the name.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);
