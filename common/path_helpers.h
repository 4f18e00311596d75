#pragma once
// Taking paths apart and changing their extension. These work on the text only and never touch the
// disk. Both "/" and "\" count as separators, so paths read from older settings files work as well;
// paths that these functions build use "/".
#include "platform/base/cstring.h"

// The text after the last separator; the whole path when it holds none; "" for an empty path and for
// a path that ends in a separator.
CString GetFileNameOfPath(CString path);
// The last component as the shell's strip function leaves it: a closing separator stays with the
// name ("/data/run/" gives "run/"); the path unchanged when it holds no separator.
CString StripPath(CString path);
// The text before the last separator; "" when there is none.
CString GetFolderOfPath(CString path);
// folder + "/" + name, with no second "/" when the folder ends in one; the name alone when the
// folder is empty.
CString JoinPath(const CString& folder, const CString& name);
// Whether the name can stand as one folder or file name inside a folder: not empty, not "." or "..",
// no "/" and no backslash.
bool IsSinglePathComponent(const CString& name);
// The name of the folder that holds the last component; "" when the path holds no separator.
CString GetParentFolderName(CString path);
// The extension with its dot (".wav"), or "". A dot counts only when no separator and no blank
// follows it; of several dots the last one counts. With position, the index of that dot or -1.
CString GetExtension(CString path, int* position = nullptr);
CString GetExtensionNoDot(CString path);
// The text before the extension's dot; the path unchanged when it has none.
CString RemoveExtension(CString path);
// RemoveExtension(path) + "." + the new extension without any dots: "report.txt" with ".csv" or
// "csv" gives "report.csv".
CString ChangeExtension(CString path, CString extension);
CString ChangeExtensionCore(CString path, CString extension);
// The file name without folder and extension.
CString GetFileTitle(CString path);
// The full path of the running program file.
CString GetModulePath();
// The folder of the program file, without a closing separator.
CString GetModuleFolder();
