#pragma once
// Packing and unpacking with the Info-ZIP programs zip and unzip (a copy in the program folder wins,
// else the one on PATH). Each runs hidden in a working folder and is waited for; file names go to the
// packer as separate arguments.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// Packs the working folder's tree (or one sub-folder's tree) recursively into the archive, leaving out
// zip files.
void ZipFolder(CString workingFolder, CString archivePath, CString subFolder);
// Adds the file, without its folder, to the archive (creating it or updating the entry); returns 0.
int ZipAddFile(CString archivePath, CString filePath);
// Packs the file alone into "<name>.zip" beside it (an older archive of that name is replaced) and
// returns the archive's file name; "" when the packer failed, so that callers keep the original.
CString ZipSingleFile(CString filePath);
// Unpacks the archive into its own folder, replacing files of the same names; returns 0.
int UnzipFile(CString archivePath);
// UnzipFile under the name the archive readers use.
int UnzipArchive(CString archivePath);
// Unpacks only the members of these names into the archive's folder; returns 0. unzip takes the names
// as patterns: callers pass names without wildcard characters.
int UnzipArchive(CString archivePath, const CStringArray& members);
