#pragma once
// Files and folders by path, as the Windows file-management calls give them: results TRUE/FALSE, no
// state, no message. Paths are used as they are.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/win_types.h"
#include "platform/system/file_attributes.h"

// FILE_ATTRIBUTE_* bits (folders DIRECTORY, files without write permission READONLY, names starting
// with a dot HIDDEN, other files NORMAL), or INVALID_FILE_ATTRIBUTES when the path cannot be queried.
DWORD GetFileAttributes(LPCSTR path);
// One level only; FALSE when it exists or its parent does not.
BOOL CreateDirectory(LPCSTR path, void* securityAttributes);
// An empty folder only.
BOOL RemoveDirectory(LPCSTR path);
// A file or a link, never a folder.
BOOL DeleteFile(LPCSTR path);
// Copies a regular file with its permissions. An existing destination fails when failIfExists is set,
// else it is replaced, but only once the complete copy exists beside it.
BOOL CopyFile(LPCSTR source, LPCSTR destination, BOOL failIfExists);
// Moves or renames a file or folder; fails when the destination exists (it is never replaced). Files
// move to another volume by copy; folders do not.
BOOL MoveFile(LPCSTR source, LPCSTR destination);
// Bytes available to the user, bytes in all and bytes free on the volume of the path; each pointer may
// be null. FALSE when the volume cannot be queried.
BOOL GetDiskFreeSpaceEx(LPCSTR path, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes);

// True when the file cannot be opened for reading or another process holds a lock on it; also true
// for a missing file and for a folder.
bool QvxIsFileLocked(LPCSTR path);
// True when the path names the file that is open in the stream (the same file, whatever the name).
bool QvxIsSameFile(FILE* stream, LPCSTR path);
// True when both paths name the same file (whatever the names).
bool QvxIsSamePath(LPCSTR a, LPCSTR b);
// Creates one folder that only the user may enter; false when it exists already or cannot be made.
bool QvxCreatePrivateFolder(LPCSTR path);
// True when the path names a file the user may run.
bool QvxIsExecutable(LPCSTR path);

struct QvxFolderEntry {
    std::string name;
    bool isFolder;
    bool isLink = false; // the entry itself is a symbolic link (isFolder tells where it leads)
};
// The entries of the folder ("" for the current one) without "." and "..", links followed; entries
// that cannot be queried (a dangling link) are left out. False when the folder cannot be read.
bool QvxListFolder(LPCSTR folder, std::vector<QvxFolderEntry>* entries);

enum class QvxPathKind { Missing, File, Other, Unknown };
// What the path names, links followed: nothing (it does not exist), a regular file, something else (a
// folder, a device), or Unknown when it cannot be queried.
QvxPathKind QvxGetPathKind(LPCSTR path);
// The size of the file; FALSE with the last error set when it cannot be opened or queried.
BOOL QvxGetFileSize(LPCSTR path, ULONGLONG* size);
// The size of the file open in the stream, and whether it is a regular file; false when it cannot be
// queried.
bool QvxGetStreamFileSize(FILE* stream, ULONGLONG* size, bool* regular = nullptr);
