#pragma once
// File-system operations on paths. The "...Long" names hand the system the long form of the path; on
// this platform that form is the path itself (long paths and network shares need no prefix). None of
// these functions keeps state or shows a message; failures are reported by the result only.
#include <cstdio>

#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"
#include "platform/system/file_attributes.h"

// Nonzero when a file or a folder of that name exists.
BOOL FileExistsLong(const CString& path);
// FILE_ATTRIBUTE_* bits (folders DIRECTORY, files without write permission READONLY, names starting
// with a dot HIDDEN, other files NORMAL), or INVALID_FILE_ATTRIBUTES when the path cannot be queried.
DWORD GetFileAttributesLong(const CString& path);
bool PathExistsLong(const CString& path);
bool IsDirectoryLong(const CString& path);
// One level only; the result is not passed on: callers test the folder afterwards.
void CreateDirectoryLong(const CString& path);
// Creates the folder, private to the user, only when nothing of that name exists: true when this call made
// it (a folder made so belongs to its caller alone; a name that is taken, a link too, gives false).
bool CreateDirectoryExclusive(const CString& path);
// Creates the folder and any missing parents; callers test the folder afterwards.
void CreateDirectoryRecursive(const CString& path);
BOOL RemoveDirectoryLong(const CString& path);
BOOL DeleteFileLong(const CString& path);
// True when both paths name the same existing file (also through links or other spellings), or are the
// same text.
bool IsSameFileLong(const CString& a, const CString& b);
// Copies a file; an existing destination is replaced, but only once the copy is complete.
BOOL CopyFileLong(const CString& source, const CString& destination);
BOOL CopyFileWide(const CString& source, const CString& destination);
// Copies the file into the folder under its own name.
BOOL CopyFileToFolder(const CString& source, const CString& folder);
// Moves or renames a file or folder; fails when the destination exists (it is never replaced).
BOOL MoveFileLong(const CString& source, const CString& destination);
BOOL MoveFileWide(const CString& source, const CString& destination);
// Bytes available to the user on the volume of the path; 0 when it cannot be queried.
ULONGLONG GetDiskFreeSpaceLong(const CString& path);
// The path when it exists, else the first folder of the list holding a file of the same name
// (folder + "/" + name), else "".
CString FindFileInFolders(const CString& path, const CStringArray& folders);
// True when the path lies strictly below the folder once both are made absolute, with ".." and the
// links of their existing parts resolved; false for an empty folder or path.
bool IsPathBelowFolder(const CString& path, const CString& folder);
// True when the file cannot be opened for reading or another process holds a lock on it; also true
// for a missing file and for a folder.
bool IsFileLocked(const CString& path);

// Deletes a file or a whole folder tree at once, permanently. For safety it only deletes below a
// folder the program owns: the temporary folder ($TMPDIR or /tmp), the test folder ($QVX_TEST_TMP),
// the configuration folder and the folders added with AddShellDeleteRoot (the data root). It refuses
// "/", the home folder, an owned folder itself and anything else, and returns false then.
bool ShellDeletePath(const CString& path);
// Adds a folder below which ShellDeletePath may delete; "/" and the home folder are never accepted.
void AddShellDeleteRoot(const CString& folder);

// Copies a text file line by line, replacing every occurrence of find in each line by replacement;
// lines are written with "\n". Returns 0 in every case (also when a file cannot be opened).
int ReplaceTextInFile(const CString& find, const CString& replacement, const CString& source,
                      const CString& destination);
// The copy loop of ReplaceTextInFile on open streams; false on a read or write error.
bool CopyLinesReplacing(FILE* source, FILE* destination, const CString& find, const CString& replacement);
