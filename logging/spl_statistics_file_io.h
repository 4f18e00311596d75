#pragma once
// Helpers of the statistics-file writers: companion names and the atomic text-list file.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// The extension of the growing file of a period until it is complete ("….spl.part").
constexpr const char* kSplPartExtension = "part";
// Appended to a companion while a whole save writes it.
constexpr const char* kSplTempSuffix = ".tmp";

// The path of a companion: the statistics file's extension replaced (the final name's for a ".part").
CString SplCompanionPath(const CString& path, const char* extension);
// The count line and one text per line, as SaveStringArray writes them, replaced atomically with a sync.
// 0 or -1.
int SplSaveStringArrayAtomically(const CString& path, const CStringArray& list);
