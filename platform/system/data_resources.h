#pragma once
// Data resources: blocks of bytes (pictures, tables) that the program's libraries register by id and
// type at start-up, found and read with the resource calls. The bytes stay where the caller keeps them
// (static data); a second registration of an id and type replaces the first.
#include <cstddef>

#include "platform/base/win_types.h"

typedef struct HRSRC__* HRSRC;
typedef void* HGLOBAL;

// Resource types as their numbers.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define RT_RCDATA MAKEINTRESOURCE(10)

void RegisterDataResource(UINT id, LPCSTR type, const void* data, size_t size);
void UnregisterDataResource(UINT id, LPCSTR type);

// The module handle is ignored: every registered resource belongs to the program.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
