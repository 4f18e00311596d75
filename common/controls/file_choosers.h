#pragma once
// File-open and file-save dialogs with the program's filters. Each returns the chosen file's full path,
// or an empty text when the user cancels.
#include "platform/base/cstring.h"

// Filter "<description> (*.<ext>) | *.<ext>||", default extension ".<ext>"; folder may be empty.
CString AskOpenFileName(const CString& description, const CString& extension, const CString& folder);
// As AskOpenFileName, and asks before replacing an existing file.
CString AskSaveFileName(const CString& description, const CString& extension, const CString& folder);
CString AskOpenSplFileName(const CString& folder);
CString AskOpenWaveFileName();
CString AskOpenWaveOnlyFileName();
