#pragma once
// Named shared memory between programs, on POSIX shared memory. A name with the prefix "Global\" or
// "Local\" (or none) is one object per user: "Global\QVX_Nerix4S_TX" is "/qvx-<uid>-QVX_Nerix4S_TX".
// As on Windows, the object lives while any program holds a handle or a view of it, and is gone after
// the last one closes. Objects are created readable and writable by their owner only; an existing
// object of another user is refused.
#include <string>

#include "platform/base/win_types.h"

typedef void* LPSECURITY_ATTRIBUTES;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

// Only the paging file (hFile INVALID_HANDLE_VALUE) backs a mapping. Creates the object with the given
// size, or returns a handle to the existing one of that name with the size it already has (last error
// ERROR_ALREADY_EXISTS). Null with ERROR_ACCESS_DENIED for another user's object, ERROR_INVALID_PARAMETER
// for a size of 0, a file handle or a name that cannot be mapped.
HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect,
                         DWORD dwMaximumSizeHigh, DWORD dwMaximumSizeLow, LPCSTR lpName);
// Null with ERROR_FILE_NOT_FOUND when no object of that name exists.
HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// dwNumberOfBytesToMap 0 maps the rest of the object. A view reaching beyond the object is refused
// (null, ERROR_ACCESS_DENIED) rather than mapped, since touching it would fault. The view stays valid
// after the mapping handle is closed.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                     DWORD dwFileOffsetLow, size_t dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

// The POSIX name of a mapping name ("" when it cannot be mapped).
std::string QvxSharedMemoryName(LPCSTR lpName);

#define CreateFileMappingA CreateFileMapping
#define OpenFileMappingA OpenFileMapping
