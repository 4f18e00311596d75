#pragma once
// The folders of a measurement series: the sub-folders of a folder and the measurement files they
// hold. Links to folders are left out unless asked for, so a link that points back up the tree can
// never make a walk over the series go round for ever.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// Appends the names of the sub-folders of folder, without "." and ".." and without the one whose name
// equals excluded (exact comparison), in the file system's order; links to folders only with
// withLinks. The count appended, -1 when none.
int listSubfolders(CStringArray& folders, const CString& folder, const CString& excluded, bool withLinks = false);
// For each such sub-folder S appends folder/S/fileName when that file exists. The count, -1 when none.
int listMeasurementFiles(CStringArray& files, const CString& folder, const CString& fileName,
                         const CString& excluded, bool withLinks = false);
