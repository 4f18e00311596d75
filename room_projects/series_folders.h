#pragma once
// The direct sub-folders of a measurement series folder: their names, or the measurement file each of
// them holds. Names are compared exactly (case counts); the order is the file system's; the output is
// appended to, never cleared.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// folder/S/fileName for every sub-folder S other than skip that holds a file of that name. The count
// appended, -1 when none.
int FindSubfoldersWithFile(CStringArray& files, const CString& folder, const CString& fileName,
                           const CString& skip);
// The names of the sub-folders other than skip. The count appended, -1 when none.
int FindSubfolderNames(CStringArray& names, const CString& folder, const CString& skip);
