#pragma once
// Emptying and copying folder trees.
#include <utility>

#include "platform/base/cstring.h"

// Deletes every file and sub-folder below the folder, leaving the folder itself; returns 0. Nothing
// is deleted for "", ".", "..", "/", "\", a drive root, the home folder, the temporary folder itself,
// or a folder outside the folders the program owns (the temporary folder, the configuration folder
// and the data roots, see ShellDeletePath).
int DeleteFolderTree(CString folder);
// The shut-down's name for emptying a folder (the temporary data): DeleteFolderTree with its guards.
inline int DeleteFolderContents(CString folder) {
    return DeleteFolderTree(std::move(folder));
}
// Whether DeleteFolderTree refuses the folder by its text or place.
bool IsProtectedFolderTree(const CString& folder);
// Copies the tree into the destination (created when missing; existing files are replaced); returns
// 0. Nothing is copied when the destination is the source or lies inside it.
int CopyFolderTree(CString source, CString destination);
