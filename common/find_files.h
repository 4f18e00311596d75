#pragma once
// Listing a folder with Windows wildcard rules: "*" any run of characters, "?" one character, letters
// compared without case; "*.*" (any pattern ending in ".*") also matches names without a dot, and a
// pattern ending in "." matches names without one. Hidden entries are included; the order is the file
// system's.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// Empties the list and adds folder + "/" + name of every file (not folder) matching the pattern
// (empty: "*.*"); returns the count. A missing folder gives 0.
int FindFiles(CString folder, CStringArray* files, CString pattern);
// The same for sub-folders, adding the bare names and never "." or ".."; returns the list's size.
int FindSubfolders(CString folder, CStringArray* folders, CString pattern);
// Whether the name matches the pattern under the rules above.
bool MatchesWindowsWildcard(const CString& name, const CString& pattern);
