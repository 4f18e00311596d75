#pragma once
// The profile (INI file) functions with their Windows behaviour:
// - sections and keys are found without regard to case; values are trimmed, one pair of enclosing quotes
//   is removed;
// - a read copies at most nSize - 1 characters and returns the number copied; a missing file, section or
//   key yields the default (trailing blanks removed);
// - a null section lists the section names, a null key lists the keys of the section (each name ended by
//   a zero, the list by a second one);
// - a write creates the file, the section and the key as needed; a null key removes the section, a null
//   value removes the key; the file is rewritten as a whole ("\n" line ends) through a temporary file;
// - files with "\r\n" line ends, a UTF-8 byte-order mark or Windows-1252 bytes are read as well.
#include "platform/base/win_types.h"

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// All key=value lines of a section, each ended by a zero, the list by a second one.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

// Holds back the file writes of every profile change in the process while at least one batch is open,
// and writes each changed file once when the last batch closes. Reads in the process see the changes
// at once; other processes see them when the batch closes. For writers of many keys in a row.
class ProfileWriteBatch {
public:
    ProfileWriteBatch();
    ~ProfileWriteBatch();
    ProfileWriteBatch(const ProfileWriteBatch&) = delete;
    ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
};
// While at least one is open on a thread, a file that thread reads is parsed once: a file changed so
// recently that its time stamp could hide a later change (which every read parses again) keeps the text
// of its first read in the batch unless it gets another size, time stamp or inode. For readers of many
// keys of a file just written (a statistics header that lists every earlier file).
class ProfileReadBatch {
public:
    ProfileReadBatch();
    ~ProfileReadBatch();
    ProfileReadBatch(const ProfileReadBatch&) = delete;
    ProfileReadBatch& operator=(const ProfileReadBatch&) = delete;
};
// Writes what open batches hold back now (WritePrivateProfileString with all null does the same); with
// sync each file and its folder reach the disk before the call returns. 0, or the errno of the first
// file that could not be written (that file keeps what it held on disk, and the pending changes of it
// are dropped).
int FlushPrivateProfiles(bool sync = false);
// The same for one file only.
int FlushPrivateProfile(const char* path, bool sync);
// Drops what the process holds of a file (pending changes included), so that the next read sees the disk.
void ForgetPrivateProfile(const char* path);
// Starts the text of a file afresh for a writer of a whole file: what the disk holds is neither read nor
// kept, the process holds an empty text with pending changes, and the next write of it (at once, or when
// the open batches close or FlushPrivateProfile names it) replaces the file with what was written since.
// The text is the same as that of the same writes to a file that did not exist.
void ProfileStartFile(const char* path);
// Whether the process holds anything of a file (for tests of writers and readers that must not leave a
// file's text behind).
bool IsPrivateProfileHeld(const char* path);

inline DWORD GetPrivateProfileString(LPCSTR a, LPCSTR k, LPCSTR d, LPSTR r, DWORD n, LPCSTR f) {
    return GetPrivateProfileStringA(a, k, d, r, n, f);
}
inline UINT GetPrivateProfileInt(LPCSTR a, LPCSTR k, INT d, LPCSTR f) {
    return GetPrivateProfileIntA(a, k, d, f);
}
inline BOOL WritePrivateProfileString(LPCSTR a, LPCSTR k, LPCSTR s, LPCSTR f) {
    return WritePrivateProfileStringA(a, k, s, f);
}
inline DWORD GetPrivateProfileSection(LPCSTR a, LPSTR r, DWORD n, LPCSTR f) {
    return GetPrivateProfileSectionA(a, r, n, f);
}
inline DWORD GetPrivateProfileSectionNames(LPSTR r, DWORD n, LPCSTR f) {
    return GetPrivateProfileSectionNamesA(r, n, f);
}
